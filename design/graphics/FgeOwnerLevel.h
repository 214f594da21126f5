#pragma once
// The after-update step of the parts a layer or page is drawn with (fills, gradients, images,
// text, effects, filters): a part whose update ran with a level above 0 raises its owner's update
// level to 2, so that the owner renders its picture again when its own update runs.

class TFgeObject;

void FgeRaiseOwnerLevel(TFgeObject* Owner, int Level);
