/*
 * Wraps each assignment in one update bracket and sends Force changes to the BeginForce and
 * EndForce hooks.
 */
#include "design/core/FgeObject2.h"

void TFgeObject2::AssignBegin(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignBegin(From, Target);
    BeginUpdate();
}

void TFgeObject2::AssignEnd(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignEnd(From, Target);
    EndUpdate(2);
}

void TFgeObject2::ChangeForce(bool Value, bool) {
    // Stored before the hook runs, so the hooks already read the new Force.
    mForce = Value;
    if (Value)
        BeginForce();
    else
        EndForce();
}
