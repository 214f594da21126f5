#include "player/gl/FgeEasing.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

// Every curve maps t in (0, 1) to the share of the change reached at that moment; most run from
// 0 to 1, the Back, Elastic and Bounce curves swing past their ends, and the Curve family ends
// elsewhere on purpose (CallValue gives the end value from the end time on whatever the curve
// says just before). The intermediate arithmetic runs in double; each curve's result is rounded
// to a float.
//
// Two rules build the combined curves from an In and an Out curve of one family:
//   InOut: t < 1/2 gives In(2t)/2, otherwise Out(2t - 1)/2 + 1/2;
//   OutIn: t < 1/2 gives Out(2t)/2, otherwise In(2t - 1)/2 + 1/2.

namespace {

using std::numbers::pi;

struct TShape {
    double Overshoot; // s
    double Amplitude; // A
    double Period;    // P
};

using TCurve = double (*)(double t, const TShape& k);

template <TCurve In, TCurve Out> double InOut(double t, const TShape& k) {
    return t < 0.5 ? In(2 * t, k) / 2 : Out(2 * t - 1, k) / 2 + 0.5;
}

template <TCurve Out, TCurve In> double OutIn(double t, const TShape& k) {
    return t < 0.5 ? Out(2 * t, k) / 2 : In(2 * t - 1, k) / 2 + 0.5;
}

double Linear(double t, const TShape&) {
    return t;
}

// Back: a cubic that first moves against the change by an amount governed by k.
double BackIn(double x, double k) {
    return x * x * ((k + 1) * x - k);
}
double BackOut(double x, double k) {
    const double u = x - 1;
    return u * u * ((k + 1) * u + k) + 1;
}
double BackIn(double t, const TShape& k) {
    return BackIn(t, k.Overshoot);
}
double BackOut(double t, const TShape& k) {
    return BackOut(t, k.Overshoot);
}
double BackInOut(double t, const TShape& k) {
    const double s = 1.525 * k.Overshoot;
    return t < 0.5 ? BackIn(2 * t, s) / 2 : BackOut(2 * t - 1, s) / 2 + 0.5;
}

// Bounce: a falling parabola, then three rebounds of shrinking height. Only the rebounds are
// deepened by the amplitude; C is the height reached at the end.
double Bounce(double x, double C, double A) {
    if (x == 1)
        return C;
    if (x < 1 / 2.75)
        return 7.5625 * x * x * C;
    if (x < 2 / 2.75) {
        const double d = x - 1.5 / 2.75;
        return C - A * (1 - (7.5625 * d * d + 0.75));
    }
    if (x < 2.5 / 2.75) {
        const double d = x - 2.25 / 2.75;
        return C - A * (1 - (7.5625 * d * d + 0.9375));
    }
    const double d = x - 2.625 / 2.75;
    return C - A * (1 - (7.5625 * d * d + 0.984375));
}
double BounceIn(double t, const TShape& k) {
    return 1 - Bounce(1 - t, 1, k.Amplitude);
}
double BounceOut(double t, const TShape& k) {
    return Bounce(t, 1, k.Amplitude);
}
double BounceInOut(double t, const TShape& k) {
    return t == 1 ? 1 : InOut<BounceIn, BounceOut>(t, k);
}
double BounceOutIn(double t, const TShape& k) {
    return t < 0.5 ? Bounce(2 * t, 0.5, k.Amplitude) : 1 - Bounce(2 - 2 * t, 0.5, k.Amplitude);
}

double CircIn(double t, const TShape&) {
    return 1 - std::sqrt(1 - t * t);
}
double CircOut(double t, const TShape&) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}
double CircInOut(double t, const TShape&) {
    const double a = 2 * t;
    return a < 1 ? -0.5 * (std::sqrt(1 - a * a) - 1) : 0.5 * (std::sqrt(1 - (a - 2) * (a - 2)) + 1);
}

double CubicIn(double t, const TShape&) {
    return t * t * t;
}
double CubicOut(double t, const TShape&) {
    return std::pow(t - 1, 3) + 1;
}
double CubicInOut(double t, const TShape&) {
    const double a = 2 * t;
    return a < 1 ? 0.5 * a * a * a : 0.5 * (std::pow(a - 2, 3) + 2);
}

// Expo: the small offsets keep the curve's two parts meeting where an exact exponential would
// not reach its ends.
double ExpoIn(double t, const TShape&) {
    return t == 0 || t == 1 ? t : std::exp2(10 * (t - 1)) - 0.001;
}
double ExpoOut(double t, const TShape&) {
    return t == 1 ? 1 : 1.001 * (1 - std::exp2(-10 * t));
}
double ExpoInOut(double t, const TShape&) {
    if (t == 0 || t == 1)
        return t;
    const double a = 2 * t;
    return a < 1 ? 0.5 * std::exp2(10 * (a - 1)) - 0.0005
                 : 0.50025 * (2 - std::exp2(-10 * (a - 1)));
}

double QuadIn(double t, const TShape&) {
    return t * t;
}
double QuadOut(double t, const TShape&) {
    return -t * (t - 2);
}
double QuadInOut(double t, const TShape&) {
    const double a = 2 * t;
    if (a < 1)
        return a * a / 2;
    const double b = a - 1;
    return -0.5 * (b * (b - 2) - 1);
}

double QuartIn(double t, const TShape&) {
    return std::pow(t, 4);
}
double QuartOut(double t, const TShape&) {
    return 1 - std::pow(t - 1, 4);
}
double QuartInOut(double t, const TShape&) {
    const double a = 2 * t;
    return a < 1 ? 0.5 * std::pow(a, 4) : -0.5 * (std::pow(a - 2, 4) - 2);
}

double QuintIn(double t, const TShape&) {
    return std::pow(t, 5);
}
double QuintOut(double t, const TShape&) {
    return std::pow(t - 1, 5) + 1;
}
double QuintInOut(double t, const TShape&) {
    const double a = 2 * t;
    return a < 1 ? 0.5 * std::pow(a, 5) : 0.5 * (std::pow(a - 2, 5) + 2);
}

double SineIn(double t, const TShape&) {
    return t == 1 ? 1 : 1 - std::cos(t * pi / 2);
}
double SineOut(double t, const TShape&) {
    return std::sin(t * pi / 2);
}
double SineInOut(double t, const TShape&) {
    return -0.5 * (std::cos(pi * t) - 1);
}

// Elastic: a sine under an exponential envelope. The period counts half waves (the argument is
// multiplied by pi, not 2 pi). An amplitude below the change is raised to it.
struct TElastic {
    double a; // amplitude
    double q; // phase
};
TElastic ElasticShape(double c, const TShape& k) {
    if (k.Amplitude < c)
        return {c, k.Period / 4};
    return {k.Amplitude, k.Period / pi * std::asin(c / k.Amplitude)};
}
double ElasticIn(double x, double b, double c, const TShape& k) {
    if (x == 0)
        return b;
    if (x == 1)
        return b + c;
    const TElastic e = ElasticShape(c, k);
    return b - e.a * std::exp2(10 * (x - 1)) * std::sin(((x - 1) - e.q) * pi / k.Period);
}
double ElasticOut(double x, double c, const TShape& k) {
    if (x == 0)
        return 0;
    if (x == 1)
        return c;
    const TElastic e = ElasticShape(c, k);
    return c + e.a * std::exp2(-10 * x) * std::sin((x - e.q) * pi / k.Period);
}
double ElasticIn(double t, const TShape& k) {
    return ElasticIn(t, 0, 1, k);
}
double ElasticOut(double t, const TShape& k) {
    return ElasticOut(t, 1, k);
}
double ElasticInOut(double t, const TShape& k) {
    if (t == 0 || t == 1)
        return t;
    const TElastic e = ElasticShape(1, k);
    const double x = 2 * t - 1;
    const double wave = std::sin((x - e.q) * pi / k.Period);
    return t < 0.5 ? -0.5 * e.a * std::exp2(10 * x) * wave
                   : 1 + 0.5 * e.a * std::exp2(-10 * x) * wave;
}
double ElasticOutIn(double t, const TShape& k) {
    return t < 0.5 ? ElasticOut(2 * t, 0.5, k) : ElasticIn(2 * t - 1, 0.5, 0.5, k);
}

// Curve: a half sine rising to 1/2 (h), mixed with the straight line by a weight w that is 1 at
// one end of the interval and 0 beyond 0.65 of it.
double HalfRise(double x) {
    return 0.5 + std::sin(x * pi / 2 - pi / 2) / 2;
}
double Weight(double x) {
    return std::clamp(1.3 - 2 * x, 0.0, 1.0);
}
double CurveIn(double t, const TShape&) {
    const double w = Weight(t);
    return HalfRise(t) * w + t * (1 - w);
}
double CurveOut(double t, const TShape&) {
    const double w = Weight(1 - t);
    return HalfRise(t) * w + t * (1 - w);
}
double CurveSine(double t, const TShape&) {
    return std::sin(pi * t - pi / 2) + 0.5;
}
double CurveCosine(double t, const TShape&) {
    return std::cos(pi * t - pi / 2) + 0.5;
}

constexpr TCurve Curves[] = {
    Linear,
    BackIn,
    BackOut,
    BackInOut,
    OutIn<BackOut, BackIn>,
    BounceIn,
    BounceOut,
    BounceInOut,
    BounceOutIn,
    CircIn,
    CircOut,
    CircInOut,
    OutIn<CircOut, CircIn>,
    CubicIn,
    CubicOut,
    CubicInOut,
    OutIn<CubicOut, CubicIn>,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    OutIn<ExpoOut, ExpoIn>,
    QuadIn,
    QuadOut,
    QuadInOut,
    OutIn<QuadOut, QuadIn>,
    QuartIn,
    QuartOut,
    QuartInOut,
    OutIn<QuartOut, QuartIn>,
    QuintIn,
    QuintOut,
    QuintInOut,
    OutIn<QuintOut, QuintIn>,
    SineIn,
    SineOut,
    SineInOut,
    OutIn<SineOut, SineIn>,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    ElasticOutIn,
    CurveIn,
    CurveOut,
    CurveSine,
    CurveCosine,
};
static_assert(std::size(Curves) == em_CurveCosine + 1);

} // namespace

float TFgeEasing::CallValue(float Time, float StartTime, float EndTime, float StartValue,
                            float EndValue) const {
    if (Time <= StartTime)
        return StartValue;
    if (Time >= EndTime)
        return EndValue;
    const float change = EndValue - StartValue;
    if (change == 0)
        return StartValue;
    const float t = (Time - StartTime) / (EndTime - StartTime);
    const TCurve curve = mMode < std::size(Curves) ? Curves[mMode] : Linear;
    const float f = static_cast<float>(curve(t, {mOvershoot, mAmplitude, mPeriod}));
    return StartValue + change * f;
}
