#pragma once
// The storyboard's own look: every skin picture of the control, drawn in code (dark panels,
// rounded frame boxes, an orange selection, blue music bars), so the control can be shown without
// picture files. Applications may replace any picture afterwards.

class TTimeLine;

void ApplyDefaultSkin(TTimeLine& TimeLine);
