#!/usr/bin/env python3
"""Runs the command blocks of README.md as a reader would, so that they cannot drift from what
the programs do.

    check_readme.py REPOSITORY BUILD

In a copy of the repository's tracked files, with a private HOME and temporary folder, every
fenced block of README.md runs in order from the copy's root, each as one bash script that stops
at its first failing command:

- a block that is only `scripts/test` is CI itself and is not run again;
- `cmake -S ...` configures for real; `cmake --build DIR --target T...` builds nothing itself:
  it links into DIR, at the place its build would put them, the programs that the targets T
  build in BUILD (built there first when missing), so a later command that uses a program its
  build line left out still fails;
- no block's mkshow warns, the demo show's included;
- a block with `scripts/play` runs on a private X server that this check starts, where a key
  is pressed on each window once it shows, as a user ends the show;
- the ```xml block that holds a project is saved as ~/myshow/project.xml, as the README asks,
  with generated photos and music under the names it gives them: a portrait photo for a slide
  that fits its photo, a landscape one for a slide that fills; after the blocks that follow it,
  the slides they fetched are checked (the portrait photo kept whole between bars of the
  background, the landscape one filling its slide, each caption drawn where its AlignH and L
  place it), mkshow's output is the README's (what it packed, no warning), and the show that
  plays is watched until its first
  slide comes again after the last, whatever its EventEndShow, while its music is recorded and
  must fade in and out over the project's FaderIn and FaderOut, whatever its FaderEnabled;
- the music is a VBR MP3 without a length header, whose length ffprobe guesses seconds off: the
  block that prints its length in ms must print the project's Duration, give or take 50 ms.

Then what the README says of the programs beyond its blocks: the show alone opens the About box,
which each key the README names closes; every picture format that "Pictures play from" names
plays, and the formats "Not supported" names as not decoded (those ImageMagick writes) pack and
show the card instead.
"""

import array
import math
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

PROJECT_FOLDER = "myshow"  # the README's ~/myshow
SCREEN = (1280, 720)  # the private X server's
PATIENCE = 180  # seconds for what a program must do on a busy machine
CAPTURE_RATE = 44100  # SDL's disk driver writes 32-bit float stereo frames at this rate
CANVAS_WIDTH = 1600  # of every slide proportion
TEXT_MARGIN = 10  # how far captions aligned left or right keep from the edge
DURATION_SLACK = 50  # ms a Duration may be off the decoded length without a warning
BACKGROUND_TOLERANCE = 24
PORTRAIT = {"top": (220, 40, 40), "middle": (40, 170, 60), "bottom": (40, 60, 220)}
LANDSCAPE = (100, 150, 220)


def fail(message):
    print(f"check_readme: {message}", file=sys.stderr)
    sys.exit(1)


def run(args, **kwargs):
    return subprocess.run(args, check=True, **kwargs)


class XServer:
    """A private Xvfb on a display number that the server picks and reports itself: xvfb-run -a
    picks a number the moment before its server takes it, and another test's server can take it
    first, leaving the blocks on a display that goes away with that test."""

    def __init__(self, width, height):
        ready, told = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(told), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(told,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(told)
        try:
            self.display = ":" + self.wait_for_number(ready)
        except BaseException:
            # A signal in the wait as well as a server that never told its number.
            self.close()
            raise

    @staticmethod
    def wait_for_number(ready):
        number = b""
        deadline = time.monotonic() + PATIENCE
        with os.fdopen(ready, "rb", buffering=0) as reading:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                if not select.select([reading], [], [], deadline - time.monotonic())[0]:
                    break
                got = reading.read(1)
                if not got:
                    break
                number += got
        if not number.strip().isdigit():
            fail("Xvfb did not start")
        return number.strip().decode()

    def close(self):
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()


def fenced_blocks(text):
    """(info string, body, line number) of every ``` block."""
    blocks, info, body, start = [], None, [], 0
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("```"):
            if info is None:
                info, body, start = line[3:].strip(), [], number
            else:
                blocks.append((info, "\n".join(body) + "\n", start))
                info = None
        elif info is not None:
            body.append(line)
    return blocks


def copy_tracked_files(repo, clone):
    listed = subprocess.run(["git", "-C", repo, "ls-files", "-z"], capture_output=True)
    if listed.returncode != 0:  # a copy without git: everything but the builds
        shutil.copytree(repo, clone, symlinks=True,
                        ignore=shutil.ignore_patterns("build", "build-*", ".git"))
        return
    for name in listed.stdout.decode().split("\0"):
        source = os.path.join(repo, name)
        if not name or not os.path.lexists(source):
            continue
        target = os.path.join(clone, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(source, target, follow_symlinks=False)


# --- the stand-in for "cmake --build" -------------------------------------------------------

def ninja_files(build, target, seen):
    """The files that building target makes, following ninja's phony targets."""
    if target in seen:
        return []
    seen.add(target)
    query = subprocess.run(["ninja", "-C", build, "-t", "query", target], capture_output=True,
                           text=True)
    if query.returncode != 0:
        fail(f"{build} has no target {target}")
    lines = query.stdout.splitlines()
    if len(lines) < 2 or lines[1].strip() != "input: phony":
        return [target]
    files = []
    for line in lines[2:]:
        if not line.startswith("    "):
            break
        name = line.strip()
        if not name.startswith("|"):
            files += ninja_files(build, name, seen)
    return files


def link_build(args, reference, real_cmake):
    build, targets, i = None, [], 0
    while i < len(args):
        if args[i] == "--build":
            build, i = args[i + 1], i + 2
        elif args[i] == "--target":
            i += 1
            while i < len(args) and not args[i].startswith("-"):
                targets.append(args[i])
                i += 1
        elif args[i] in ("-j", "--parallel"):
            i += 2
        else:
            i += 1
    targets = targets or ["all"]
    run([real_cmake, "--build", reference, "--target", *targets], stdout=subprocess.DEVNULL)
    seen = set()
    for target in targets:
        for name in ninja_files(build, target, seen):
            made = os.path.join(reference, name)
            if os.path.isfile(made) and os.access(made, os.X_OK):
                place = os.path.join(build, name)
                os.makedirs(os.path.dirname(place), exist_ok=True)
                if os.path.lexists(place):
                    os.remove(place)
                os.symlink(made, place)


# --- the show of the README's project -----------------------------------------------------

def project_media(project, folder):
    """Writes a photo for each picture the project names and a tune for each track; gives the
    slides as (photo kind, caption colour, caption place) in show order, the place a dict of the
    caption's AlignH, L, T and H."""
    slides = []
    for slide in re.findall(r"<Slide>(.*?)</Slide>", project, re.S):
        stretch = re.search(r"<Type>2</Type>\s*<Stretch>(-?\d+)</Stretch>\s*<FileName>([^<]+)<",
                            slide)
        if not stretch:
            fail("a slide of the README's project has no photo with Stretch before FileName")
        kind = "landscape" if int(stretch.group(1)) != 0 else "portrait"
        path = os.path.join(folder, stretch.group(2))
        if kind == "landscape":
            run(["convert", "-size", "1200x800", "xc:rgb%s" % (LANDSCAPE,), path])
        else:
            run(["convert", "-size", "600x900", "xc:rgb%s" % (PORTRAIT["middle"],),
                 "-fill", "rgb%s" % (PORTRAIT["top"],), "-draw", "rectangle 0,0 599,89",
                 "-fill", "rgb%s" % (PORTRAIT["bottom"],), "-draw", "rectangle 0,810 599,899",
                 path])
        colour = int(re.search(r"<Color2>(\d+)</Color2>", slide).group(1))
        caption = re.search(r"<Type>4</Type>(.*?)</Object", slide, re.S).group(1)
        place = {name: int(value.group(1)) if value else 0 for name in ("AlignH", "L", "T", "H")
                 for value in [re.search(rf"<{name}>(-?\d+)</{name}>", caption)]}
        slides.append((kind, ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255), place))
    duration = re.search(r"<Duration>(\d+)</Duration>", project)
    for track in re.findall(r"<MusicTrack>.*?<FileName>([^<]+)</FileName>", project, re.S):
        # A sine alone, then with noise: the first frames take few bits and the rest many, so
        # a length guessed from the first frame's bit rate is far off. Decoding adds the
        # encoder's delay and padding, some 40 ms.
        seconds = (int(duration.group(1)) - 30) / 1000 if duration else 8
        run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             f"sine=frequency=440:duration={seconds}", "-f", "lavfi", "-i",
             f"anoisesrc=duration={seconds}:amplitude=0.3", "-filter_complex",
             "[1]volume='if(lt(t,1),0,1)':eval=frame[noise];[0][noise]amix=inputs=2:normalize=0",
             "-c:a", "libmp3lame", "-q:a", "2", "-write_xing", "0",
             os.path.join(folder, track)])
    return slides


def read_png(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    pixels = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                            check=True).stdout
    return width, height, lambda x, y: tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])


def near(colour, wanted, tolerance=BACKGROUND_TOLERANCE):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def mkshow_problems(readme, line, output):
    """mkshow packs the README's project without a warning and says what the README says it
    says: the first "... packed into ..." after the block."""
    lines = readme.splitlines()
    said = re.search(r"`(\d+ slides? and \d+ tracks? packed into [^`]+)`",
                     "\n".join(lines[line:]))
    if not said:
        return ["README.md does not say what mkshow prints for its project"]
    problems = []
    if said.group(1) not in output:
        problems.append(f"mkshow did not print \"{said.group(1)}\"")
    if "mkshow: warning:" in output:
        problems.append("mkshow warned of the README's project")
    return problems


def caption_problems(where, width, height, pixel, caption, place):
    """The caption's pixels lie across its rows where its AlignH (and with 3, its L) puts it."""
    scale = width / CANVAS_WIDTH
    rows = range(max(0, int(place["T"] * scale)),
                 min(height, int((place["T"] + place["H"]) * scale) + 1))
    xs = [x for y in rows for x in range(width) if near(pixel(x, y), caption, 40)]
    if not xs:
        return [f"{where}: no pixel of the caption's colour {caption} in its rows"]
    first, last = min(xs), max(xs)
    align = place["AlignH"]
    wanted, got = {0: (TEXT_MARGIN * scale, first), 1: ((CANVAS_WIDTH - TEXT_MARGIN) * scale, last),
                   2: (width / 2, (first + last) / 2), 3: (place["L"] * scale, first)}[align]
    if abs(wanted - got) > 6:
        return [f"{where}: the caption with AlignH {align} spans x {first} to {last}, not "
                f"placed at {wanted:.0f}"]
    return []


def length_problems(project, output):
    """The recipe's last number is the song's length in ms, within the slack mkshow allows of
    the project's Duration, which then plays the song whole."""
    duration = int(re.search(r"<Duration>(\d+)</Duration>", project).group(1))
    printed = re.findall(r"^\s*(\d+)\s*$", output, re.M)
    if not printed:
        return [f"it printed no length: {output!r}"]
    if abs(int(printed[-1]) - duration) > DURATION_SLACK:
        return [f"it printed {printed[-1]} ms for the song, whose Duration is {duration} ms"]
    return []


def check_slides(folder, slides, background):
    problems = []
    for index, (kind, caption, place) in enumerate(slides):
        path = os.path.join(folder, f"{index:04}.png")
        if not os.path.isfile(path):
            problems.append(f"{path} was not fetched")
            continue
        width, height, pixel = read_png(path)
        where = f"{path} ({kind} photo)"
        if kind == "portrait":
            # The whole height: the top band at the top, the bottom band at the bottom, and the
            # background beside the photo.
            for y, band in ((3, "top"), (height // 2, "middle"), (height - 4, "bottom")):
                if not near(pixel(width // 2, y), PORTRAIT[band]):
                    problems.append(f"{where}: {pixel(width // 2, y)} at ({width // 2}, {y}), "
                                    f"not the photo's {band} band {PORTRAIT[band]}")
            for x in (3, width - 4):
                if not near(pixel(x, height // 2), background):
                    problems.append(f"{where}: {pixel(x, height // 2)} at ({x}, {height // 2}), "
                                    f"not the background {background}")
        else:
            for x, y in ((2, 2), (width - 3, 2), (2, height - 3), (width - 3, height - 3)):
                if not near(pixel(x, y), LANDSCAPE):
                    problems.append(f"{where}: {pixel(x, y)} at ({x}, {y}), not the photo")
        problems += caption_problems(where, width, height, pixel, caption, place)
    return problems


def screen_colour(x, y):
    shot = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8",
                           "rgb:-"], capture_output=True).stdout
    return tuple(shot[:3]) if len(shot) >= 3 else None


class ReplayWatch:
    """Tells when the README's show, playing full-screen, has come back to its first slide after
    its last: the centre of the screen shows each slide's photo in turn."""

    def __init__(self, slides):
        self.looks = [PORTRAIT["middle"] if kind == "portrait" else LANDSCAPE
                      for kind, _, _ in slides]
        self.seen = []
        self.started = None

    def __call__(self):
        if self.started is None:
            self.started = time.monotonic()
        colour = screen_colour(SCREEN[0] // 2, SCREEN[1] // 2)
        for index, look in enumerate(self.looks):
            if colour and near(colour, look) and (not self.seen or self.seen[-1] != index):
                self.seen.append(index)
        return self.replayed() or time.monotonic() - self.started > PATIENCE

    def replayed(self):
        last = len(self.looks) - 1
        return any(self.seen[i] == last and 0 in self.seen[i + 1:] for i in range(len(self.seen)))


def rms(samples, first, count):
    part = samples[first:first + count]
    return math.sqrt(sum(v * v for v in part) / len(part)) if part else 0.0


def fade_problems(capture, project):
    """The first track as recorded, against the fades the project gives it."""
    def setting(name, default):
        found = re.search(rf"<{name}>(-?\d+)</{name}>", project)
        return int(found.group(1)) if found else default
    fade_in, fade_out = setting("FaderIn", 3000), setting("FaderOut", 3000)
    duration = setting("Duration", 0)
    frames = array.array("f")
    with open(capture, "rb") as recorded:
        data = recorded.read()
    frames.frombytes(data[:len(data) // 8 * 8])
    left = frames[0::2]
    first = next((i for i, v in enumerate(left) if abs(v) > 0.001), None)
    at = lambda ms: first + CAPTURE_RATE * ms // 1000
    tenth = CAPTURE_RATE // 10
    if first is None or len(left) < at(duration):
        return [f"the recorded music holds {len(left) / CAPTURE_RATE:.1f} s, not its first "
                f"track of {duration} ms"]
    full = rms(left, at(fade_in + (duration - fade_in - fade_out) // 2), tenth)
    opening = rms(left, first, tenth)
    # Three quarters into the fade-out the volume is a quarter.
    closing = rms(left, at(duration - fade_out // 4) - tenth // 2, tenth)
    problems = []
    if not opening < 0.35 * full:
        problems.append(f"the music starts at {opening:.4f} RMS against {full:.4f} in its "
                        f"middle: no fade-in over {fade_in} ms")
    if not closing < 0.45 * full:
        problems.append(f"the music is at {closing:.4f} RMS near its end against {full:.4f} "
                        f"in its middle: no fade-out over {fade_out} ms")
    return problems


def window_shown():
    root = re.search(r"Window id: (0x[0-9a-f]+)",
                     subprocess.run(["xwininfo", "-root"], capture_output=True,
                                    text=True).stdout)
    root = str(int(root.group(1), 16)) if root else ""
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""],
                           capture_output=True, text=True).stdout.split()
    return any(window != root for window in shown)


def check_about_box(readme, show, env):
    """The show alone opens the About box; each key the README names closes it."""
    said = re.search(r"About box[^.]*closes", readme)
    keys = [key for key in ("Escape", "Return") if said and key in said.group(0)]
    if not keys:
        fail("README.md no longer says which keys close the About box")
    for key in keys:
        program = subprocess.Popen([show], env=env, stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + PATIENCE
        # The box takes a key once it holds the focus, which can come a while after it shows.
        while program.poll() is None and time.monotonic() < deadline:
            if window_shown():
                subprocess.run(["xdotool", "key", key], capture_output=True)
            time.sleep(2)
        if program.poll() is None:
            program.kill()
            program.wait()
            fail(f"{key} does not close the About box that {show} alone shows")
        if program.returncode != 0:
            fail(f"{show} alone ended with status {program.returncode} after {key}")


def paragraph(text, start):
    found = re.search(r"(?:^|\n)" + re.escape(start) + r"(.*?)(?:\n\n|\n- |$)", text, re.S)
    if not found:
        fail(f"README.md has no paragraph that starts \"{start}\"")
    return found.group(1)


def check_picture_formats(readme, reference, work, env):
    """Every extension the README says plays decodes to the photo; every one it says is not
    decoded (of those ImageMagick writes) packs and shows the card instead."""
    plays = re.findall(r"`(\.[a-z0-9]+)`", paragraph(readme, "Pictures play from"))
    refused = re.findall(r"`(\.[a-z0-9]+)`", paragraph(readme, "- Pictures in "))
    if not plays or not refused:
        fail("README.md names no picture formats that play or that are not decoded")
    if set(plays) & set(refused):
        fail(f"README.md says {sorted(set(plays) & set(refused))} both play and are not decoded")
    folder = os.path.join(work, "formats")
    os.makedirs(folder)
    base = os.path.join(folder, "base.png")
    run(["convert", "-size", "64x48", "xc:rgb(40,60,120)", base])
    slides, adds = [], []
    for extension in plays + refused:
        name = "picture" + extension
        made = subprocess.run(["convert", base, extension[1:] + ":" + os.path.join(folder, name)],
                              capture_output=True)
        if made.returncode != 0:
            if extension in plays:
                fail(f"ImageMagick cannot write {extension}, so the check cannot play it")
            continue
        looks = subprocess.run(["convert", os.path.join(folder, name) + "[0]", "-depth", "8",
                                "rgb:-"], capture_output=True).stdout[:3]
        slides.append((extension, extension in plays, tuple(looks)))
        adds += ["--add", f"{name}={os.path.join(folder, name)}"]
    with open(os.path.join(folder, "project.xml"), "w") as project:
        project.write('<?xml version="1.0" encoding="UTF-8"?>\n<LumivoProject><Settings>'
                      "</Settings>\n")
        for extension, _, _ in slides:
            project.write("<Slide><Effect>45</Effect><CountObjects>1</CountObjects><Object0>"
                          "<Type>2</Type><Stretch>-1</Stretch>"
                          f"<FileName>picture{extension}</FileName></Object0></Slide>\n")
        project.write("</LumivoProject>\n")
    program = lambda *path: os.path.join(reference, *path)
    show = os.path.join(folder, "formats.show")
    run([program("tools", "mkshow", "mkshow"), "-o", show, "--project",
         os.path.join(folder, "project.xml"), "--player", program("player", "app", "reelrunner"),
         "--renderer", program("renderer", "framefeeder"), *adds], env=env,
        stdout=subprocess.DEVNULL)
    look = os.path.join(folder, "look")
    run([program("tools", "fetchslides", "fetchslides"), show, "--width", "160", "--out", look],
        env=env, stdout=subprocess.DEVNULL)
    problems = []
    for index, (extension, decoded, colour) in enumerate(slides):
        width, height, pixel = read_png(os.path.join(look, f"{index:04}.png"))
        shown = pixel(width // 2, height // 2)
        if decoded and not near(shown, colour):
            problems.append(f"a {extension} picture shows {shown}, not its {colour}")
        if not decoded and near(shown, colour):
            problems.append(f"a {extension} picture, said not to be decoded, shows")
    if problems:
        fail("the picture formats are not as README.md says:\n  " + "\n  ".join(problems))


# --- running the blocks ---------------------------------------------------------------------

class WindowCloser:
    """Presses a key on the display every two seconds while a window shows; with Watch, only once
    Watch, asked while the first window shows, has said it has seen enough."""

    def __init__(self, watch=None):
        self.seen = 0
        self.watch = watch
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.loop, daemon=True)
        self.thread.start()

    def loop(self):
        while not self.stop.wait(0.5 if self.watch else 2):
            if window_shown():
                if self.watch and not self.watch():
                    continue
                self.watch = None
                self.seen += 1
                subprocess.run(["xdotool", "key", "space"], capture_output=True)

    def close(self):
        self.stop.set()
        self.thread.join()


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--link-build":
        link_build(sys.argv[2:], os.environ["README_CHECK_REFERENCE"],
                   os.environ["README_CHECK_CMAKE"])
        return
    if len(sys.argv) != 3:
        fail("usage: check_readme.py REPOSITORY BUILD")
    repo, reference = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    readme = open(os.path.join(repo, "README.md"), encoding="utf-8").read()
    # A test run's time limit or a user's kill ends the check through its clean-up below, so that
    # neither its X server nor its folder stays behind.
    for ending in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(ending, lambda number, _: sys.exit(128 + number))
    display = XServer(*SCREEN)
    # Everything this check runs, its own looks at the screen included, uses that server.
    os.environ["DISPLAY"] = display.display
    work = tempfile.mkdtemp(prefix="readme-check-")
    try:
        clone, home, shims = (os.path.join(work, name) for name in ("repo", "home", "shims"))
        for folder in (home, shims, os.path.join(work, "tmp")):
            os.makedirs(folder)
        copy_tracked_files(repo, clone)
        cmake = shutil.which("cmake")
        with open(os.path.join(shims, "cmake"), "w") as shim:
            shim.write('#!/bin/sh\nif [ "$1" = --build ]; then\n'
                       f'  exec python3 {os.path.abspath(__file__)} --link-build "$@"\nfi\n'
                       f'exec {cmake} "$@"\n')
        os.chmod(os.path.join(shims, "cmake"), 0o755)
        env = dict(os.environ, HOME=home, TMPDIR=os.path.join(work, "tmp"),
                   PATH=shims + os.pathsep + os.environ["PATH"], README_CHECK_CMAKE=cmake,
                   README_CHECK_REFERENCE=reference, XDG_RUNTIME_DIR=os.path.join(work, "tmp"),
                   SDL_AUDIODRIVER="dummy",
                   # The programs are the checked build's; leaks are the unit tests' business.
                   ASAN_OPTIONS="detect_leaks=0")
        project_folder = os.path.join(home, PROJECT_FOLDER)
        project, slides, show = None, None, None
        ran = 0
        for info, body, line in fenced_blocks(readme):
            if info == "xml" and "<LumivoProject>" in body:
                os.makedirs(project_folder, exist_ok=True)
                with open(os.path.join(project_folder, "project.xml"), "w") as out:
                    out.write(body)
                project, slides = body, project_media(body, project_folder)
                background = int(re.search(r"<FillColor1>(\d+)</FillColor1>", body).group(1))
                background = (background & 255, (background >> 8) & 255, background >> 16)
                continue
            if info not in ("", "sh", "bash") or body.strip() == "scripts/test":
                continue
            started = time.monotonic()
            plays_project = slides is not None and "--out" in body and "scripts/play" in body
            watch = ReplayWatch(slides) if plays_project else None
            capture = os.path.join(work, "music.raw")
            block_env = dict(env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture) \
                if plays_project else env
            closer = WindowCloser(watch) if "scripts/play" in body else None
            done = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", body], cwd=clone,
                                  env=block_env, stdin=subprocess.DEVNULL, timeout=1800,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if closer:
                closer.close()
            sys.stdout.write(done.stdout)
            print(f"check_readme: the block at README.md:{line} ran in "
                  f"{time.monotonic() - started:.0f} s")
            if done.returncode != 0:
                fail(f"the block at README.md:{line} failed (status {done.returncode}):\n{body}")
            if closer and closer.seen == 0:
                fail(f"the block at README.md:{line} plays a show, but no window showed")
            ran += 1
            # Every show the README packs, the demo's too, is as it should be.
            warned = [said for said in done.stdout.splitlines() if "mkshow: warning:" in said]
            if warned:
                fail(f"mkshow warned in the block at README.md:{line}:\n  " + "\n  ".join(warned))
            if project is not None and "song.mp3" in body and "mkshow" not in body:
                problems = length_problems(project, done.stdout)
                if problems:
                    fail("the README's recipe for a song's length does not give its Duration:\n  "
                         + "\n  ".join(problems))
            if slides is not None and "--out" in body:
                out = re.search(r"--out (\S+)", body).group(1)
                problems = check_slides(os.path.join(project_folder, out), slides, background)
                problems += mkshow_problems(readme, line, done.stdout)
                if watch and not watch.replayed():
                    problems.append("the show did not start again after its last slide")
                if plays_project:
                    problems += fade_problems(capture, project)
                if problems:
                    fail("the README's project does not play as it says:\n  " +
                         "\n  ".join(problems))
                show = os.path.join(project_folder, re.search(r"-o (\S+)", body).group(1))
                slides = None
        if ran == 0:
            fail("README.md has no command block")
        if slides is not None:
            fail("README.md's project is never fetched with fetchslides --out")
        print(f"check_readme: {ran} blocks of README.md ran as written")
        check_about_box(readme, show, env)
        check_picture_formats(readme, reference, work, env)
        print("check_readme: the About box and the picture formats are as README.md says")
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
