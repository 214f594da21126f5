// The WMA plug-in library's one export: the decoder table for WMA files.

#include "platform/bass/AudioPlugin.h"
#include "platform/bass/FFmpegDecoder.h"

extern "C" __attribute__((visibility("default"))) const TAudioDecoderTable* RrAudioPlugin() {
    return TFFmpegDecoder::Table(TFFmpegDecoder::TFamily::Wma);
}
