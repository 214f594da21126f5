/*
 * Open always throws std::runtime_error with a fixed message, whatever file name was set.
 */
#include "player/ui/SilentMusic.h"

#include <stdexcept>

void TSilentMusic::Open() {
    throw std::runtime_error("Не найден компонент для воспроизведения аудио.");
}
