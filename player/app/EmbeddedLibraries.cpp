/*
 * Builds the two audio libraries into the program at assembly time, each between a begin and an
 * end label in read-only data. EmbeddedAudioLibraries returns them as file names paired with those
 * byte ranges.
 */
#include "player/app/EmbeddedLibraries.h"

#include "core/audio/BassPlayer.h"

// The built libraries' bytes go into the program's read-only data; the build re-embeds them
// whenever either library is rebuilt.
__asm__(".section .rodata\n"
        ".balign 16\n"
        ".global rr_bass_library_begin\n"
        "rr_bass_library_begin:\n"
        ".incbin \"" RR_BASS_LIBRARY "\"\n"
        ".global rr_bass_library_end\n"
        "rr_bass_library_end:\n"
        ".balign 16\n"
        ".global rr_basswma_library_begin\n"
        "rr_basswma_library_begin:\n"
        ".incbin \"" RR_BASSWMA_LIBRARY "\"\n"
        ".global rr_basswma_library_end\n"
        "rr_basswma_library_end:\n"
        ".previous\n");

// C linkage keeps these names unmangled, so they match the labels in the assembly above; end minus
// begin is a file's size.
extern "C" const unsigned char rr_bass_library_begin[], rr_bass_library_end[];
extern "C" const unsigned char rr_basswma_library_begin[], rr_basswma_library_end[];

std::vector<TShowUnpacker::TEmbeddedLibrary> EmbeddedAudioLibraries() {
    return {{BassLibraryFileName, {rr_bass_library_begin, rr_bass_library_end}},
            {BassWMALibraryFileName, {rr_basswma_library_begin, rr_basswma_library_end}}};
}
