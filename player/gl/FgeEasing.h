#pragma once
// TFgeEasing: a value between a start and an end value at a moment inside a time interval, along
// one of 45 named curves. The layer animator keeps three per layer (rectangle, angles, opacity)
// and asks them on every drawn frame; the player leaves every one at the default em_SineInOut.
//
// Arithmetic is in single precision, as the animator's values are. CallValue is stateless and
// depends only on its arguments and the four settings; the object has no thread affinity, but
// one writer at a time.

#include <cstdint>

// The curves, in their stored order. A value above em_CurveCosine behaves as em_Linear.
enum TFgeEasingMode : uint8_t {
    em_Linear,
    em_BackIn,
    em_BackOut,
    em_BackInOut,
    em_BackOutIn,
    em_BounceIn,
    em_BounceOut,
    em_BounceInOut,
    em_BounceOutIn,
    em_CircIn,
    em_CircOut,
    em_CircInOut,
    em_CircOutIn,
    em_CubicIn,
    em_CubicOut,
    em_CubicInOut,
    em_CubicOutIn,
    em_ExpoIn,
    em_ExpoOut,
    em_ExpoInOut,
    em_ExpoOutIn,
    em_QuadIn,
    em_QuadOut,
    em_QuadInOut,
    em_QuadOutIn,
    em_QuartIn,
    em_QuartOut,
    em_QuartInOut,
    em_QuartOutIn,
    em_QuintIn,
    em_QuintOut,
    em_QuintInOut,
    em_QuintOutIn,
    em_SineIn,
    em_SineOut,
    em_SineInOut,
    em_SineOutIn,
    em_ElasticIn,
    em_ElasticOut,
    em_ElasticInOut,
    em_ElasticOutIn,
    em_CurveIn,
    em_CurveOut,
    em_CurveSine,
    em_CurveCosine,
};

class TFgeEasing {
  public:
    // em_SineInOut, overshoot 0.7, amplitude 1.3, period 0.8.
    TFgeEasing() = default;

    // StartValue up to StartTime, EndValue from EndTime on (also when the interval is empty or
    // reversed: no division happens then), the curve in between.
    float CallValue(float Time, float StartTime, float EndTime, float StartValue,
                    float EndValue) const;

    TFgeEasingMode Mode() const { return mMode; }
    void SetMode(TFgeEasingMode Value) { mMode = Value; }
    // How far the Back curves swing past their ends.
    float Overshoot() const { return mOvershoot; }
    void SetOvershoot(float Value) { mOvershoot = Value; }
    // How deep the Bounce curves rebound (1 is the classic bounce) and how far the Elastic
    // curves swing.
    float Amplitude() const { return mAmplitude; }
    void SetAmplitude(float Value) { mAmplitude = Value; }
    // The Elastic curves' half wave, as a part of the interval.
    float Period() const { return mPeriod; }
    void SetPeriod(float Value) { mPeriod = Value; }

  private:
    TFgeEasingMode mMode = em_SineInOut;
    float mOvershoot = 0.7f;
    float mAmplitude = 1.3f;
    float mPeriod = 0.8f;
};
