#pragma once
// The update bracket that TFgeObject2 and TFgeObjectList2 share.
//
// BeginUpdate / EndUpdate(Level) nest; EndUpdate keeps the highest level it was given since the
// last update, and when the outermost bracket closes it performs the update: BeforeUpdate,
// Update, AfterUpdate (AfterUpdate runs also when Update throws). A call made while these hooks
// run does nothing. The base AfterUpdate carries the update on to the owner when the owner has a
// bracket of its own and is not inside it (else the owner updates when its bracket closes), then
// resets the level. So a change travels up: object, list, page, view.
//
// Levels: 0 position or bookkeeping only, 1 a view-level change (selection, viewport, colour,
// rotation), 2 content or size changed (cached pictures are rendered again). Update reads the
// level through UpdateLevel().

class TFgeObject;

class TFgeUpdateBracket {
  public:
    void BeginUpdate() { ++mUpdateCount; }
    // Throws EFgeError ("ERROR: <class>.EndUpdate") when no bracket is open; the count then
    // stays below zero.
    void EndUpdate(int Level);
    void PerformUpdate();
    // Runs the Update hook at once with Level, as a closing bracket does but without BeforeUpdate
    // and AfterUpdate, and with brackets opened meanwhile inert: for rendering an object again
    // while it is being painted, without starting the updates of its owners.
    void UpdateHookNow(int Level);
    // True while UpdateHookNow runs the hook: the update only renders, for a painting, and
    // changes nothing else of the object.
    bool RenderingOnly() const { return mRenderingOnly; }

    int UpdateCount() const { return mUpdateCount; }
    int UpdateLevel() const { return mUpdateLevel; }
    void SetUpdateLevel(int Value) { mUpdateLevel = Value; }

  protected:
    TFgeUpdateBracket() = default;
    virtual ~TFgeUpdateBracket() = default;

    virtual void BeforeUpdate() {}
    // The rendering or recalculation hook of descendants.
    virtual void Update() {}
    virtual void AfterUpdate();
    // Who the update travels on to.
    virtual TFgeObject* BracketOwner() const = 0;
    // The text of the unmatched EndUpdate's error.
    virtual const char* EndUpdateError() const = 0;

    bool mUpdating = false;
    bool mRenderingOnly = false;
    int mUpdateCount = 0;
    int mUpdateLevel = 0;
};
