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
- a block with `scripts/play` runs on the X display of DISPLAY (the test runs under xvfb-run),
  where a key is pressed on each window once it shows, as a user ends the show;
- the ```xml block that holds a project is saved as ~/myshow/project.xml, as the README asks,
  with generated photos and music under the names it gives them: a portrait photo for a slide
  that fits its photo, a landscape one for a slide that fills; after the blocks that follow it,
  the slides they fetched are checked (the portrait photo kept whole between bars of the
  background, the landscape one filling its slide, each caption drawn).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

PROJECT_FOLDER = "myshow"  # the README's ~/myshow
BACKGROUND_TOLERANCE = 24
PORTRAIT = {"top": (220, 40, 40), "middle": (40, 170, 60), "bottom": (40, 60, 220)}
LANDSCAPE = (100, 150, 220)


def fail(message):
    print(f"check_readme: {message}", file=sys.stderr)
    sys.exit(1)


def run(args, **kwargs):
    return subprocess.run(args, check=True, **kwargs)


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
    slides as (photo kind, caption colour) in show order."""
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
        slides.append((kind, ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)))
    for track in re.findall(r"<MusicTrack>.*?<FileName>([^<]+)</FileName>", project, re.S):
        run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "sine=frequency=440:duration=8", os.path.join(folder, track)])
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


def check_slides(folder, slides, background):
    problems = []
    for index, (kind, caption) in enumerate(slides):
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
        if not any(near(pixel(x, y), caption, 40) for y in range(height) for x in range(width)):
            problems.append(f"{where}: no pixel of the caption's colour {caption}")
    return problems


# --- running the blocks ---------------------------------------------------------------------

class WindowCloser:
    """Presses a key on the display every two seconds while a window shows."""

    def __init__(self):
        self.seen = 0
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.loop, daemon=True)
        self.thread.start()

    def loop(self):
        root = re.search(r"Window id: (0x[0-9a-f]+)",
                         subprocess.run(["xwininfo", "-root"], capture_output=True,
                                        text=True).stdout)
        root = str(int(root.group(1), 16)) if root else ""
        while not self.stop.wait(2):
            shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""],
                                   capture_output=True, text=True).stdout.split()
            if [window for window in shown if window != root]:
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
        slides = None
        ran = 0
        for info, body, line in fenced_blocks(readme):
            if info == "xml" and "<LumivoProject>" in body:
                os.makedirs(project_folder, exist_ok=True)
                with open(os.path.join(project_folder, "project.xml"), "w") as out:
                    out.write(body)
                slides = project_media(body, project_folder)
                background = int(re.search(r"<FillColor1>(\d+)</FillColor1>", body).group(1))
                background = (background & 255, (background >> 8) & 255, background >> 16)
                continue
            if info not in ("", "sh", "bash") or body.strip() == "scripts/test":
                continue
            started = time.monotonic()
            closer = WindowCloser() if "scripts/play" in body else None
            done = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", body], cwd=clone,
                                  env=env, stdin=subprocess.DEVNULL, timeout=1800)
            if closer:
                closer.close()
            print(f"check_readme: the block at README.md:{line} ran in "
                  f"{time.monotonic() - started:.0f} s")
            if done.returncode != 0:
                fail(f"the block at README.md:{line} failed (status {done.returncode}):\n{body}")
            if closer and closer.seen == 0:
                fail(f"the block at README.md:{line} plays a show, but no window showed")
            ran += 1
            if slides is not None and "--out" in body:
                out = re.search(r"--out (\S+)", body).group(1)
                problems = check_slides(os.path.join(project_folder, out), slides, background)
                if problems:
                    fail("the slides of the README's project are not as it says:\n  " +
                         "\n  ".join(problems))
                slides = None
        if ran == 0:
            fail("README.md has no command block")
        if slides is not None:
            fail("README.md's project is never fetched with fetchslides --out")
        print(f"check_readme: {ran} blocks of README.md ran as written")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
