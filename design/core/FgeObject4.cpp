/*
 * Loads attributes inside one update bracket, closed with level 2 even when loading throws.
 */
#include "design/core/FgeObject4.h"

void TFgeObject4::LoadNoteContent(TFgeXmlNote Note, TFgePacked* Pack) {
    BeginUpdate();
    try {
        LoadNoteProp(Note, Pack);
    } catch (...) {
        EndUpdate(2);
        throw;
    }
    EndUpdate(2);
}
