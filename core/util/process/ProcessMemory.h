#pragma once
// How the programs' heap treats large blocks.
//
// The C library serves a large block from a mapping of its own and, once such a block is freed,
// raises the size from which it maps, so that the next blocks of that size come from the heap
// instead; a heap rarely shrinks. For the player and the renderer, whose pictures, picture
// records and texture images of several megabytes come and go with every slide, that leaves tens
// of megabytes in the heap for good. ReturnLargeBlocksAtOnce fixes the size from which blocks are
// mapped, so each of them goes back to the system when it is freed; called first thing in main.

void ReturnLargeBlocksAtOnce();
