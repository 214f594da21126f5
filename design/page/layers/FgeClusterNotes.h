#pragma once
// A polygon's lines as the notes keep them: one child element "Cluster" per line, its value the
// line's points in design units separated by ";" (x1;y1;x2;y2;...). Reading accepts "." or "," as
// the decimal separator and reads 0 for a part that is no number; a cluster with an odd number of
// parts adds no points but still starts its own line.

#include "design/core/FgeXmlNote.h"
#include "platform/gr32/Polygon32.h"

void SaveClusters(TFgeXmlNote Note, const TPolygon32& Polygon);
// Replaces the polygon's points; its settings stay.
void LoadClusters(TFgeXmlNote Note, TPolygon32& Polygon);
