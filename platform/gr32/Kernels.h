#pragma once
// Filter kernels for TKernelResampler: a weight function of the distance x (in source pixels at
// 1:1) and the radius beyond which it is zero. Small immutable values; copy them with Clone.

#include <cmath>
#include <memory>

class TCustomKernel {
  public:
    virtual ~TCustomKernel() = default;
    virtual double Filter(double x) const = 0;
    virtual double Radius() const = 0;
    virtual std::unique_ptr<TCustomKernel> Clone() const = 0;
};

// 1 on [-0.5, 0.5), else 0: each destination pixel averages the source pixels whose centres it
// covers.
class TBoxKernel final : public TCustomKernel {
  public:
    double Filter(double x) const override { return x >= -0.5 && x < 0.5 ? 1.0 : 0.0; }
    double Radius() const override { return 0.5; }
    std::unique_ptr<TCustomKernel> Clone() const override { return std::make_unique<TBoxKernel>(); }
};

// The interpolating cubic convolution kernel with a = -0.5: 1 at 0, 0 at every other integer, so
// it reproduces the source exactly at 1:1 and sharpens a little when enlarging.
class TCubicKernel final : public TCustomKernel {
  public:
    double Filter(double x) const override {
        constexpr double a = -0.5;
        x = std::fabs(x);
        if (x < 1)
            return ((a + 2) * x - (a + 3)) * x * x + 1;
        if (x < 2)
            return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
        return 0;
    }
    double Radius() const override { return 2.0; }
    std::unique_ptr<TCustomKernel> Clone() const override {
        return std::make_unique<TCubicKernel>();
    }
};
