#pragma once
// A small design with one layer of each kind, built the way an editor would: a page of 300 x 200
// units on a white background and, bottom to top,
//   a picture (four coloured quarters) at (10, 10, 90, 70) with a soft shadow,
//   a blue triangle with a red outline 4 units wide at (110, 10, 190, 90), turned by 30 degrees,
//   the black text "Hi" filling (200, 20, 290, 80),
//   half transparent: a green rectangle at (40, 50, 140, 190), over the picture's lower half,
//   an orange cubic Bezier curve 6 units wide from (160, 180) through two controls to (290, 120).

#include <string>

#include "core/util/files/Stream.h"
#include "design/graphics/effects/FgeEffectShadow.h"
#include "design/page/layers/FgeLayerCurve.h"
#include "design/page/layers/FgeLayerImageKinds.h"
#include "design/page/layers/FgeLayerText.h"
#include "design/page/tests/FgePageTestSupport.h"
#include "platform/imageio/PictureEncoder.h"

// The picture's file: red top-left, green top-right, blue bottom-left, white bottom-right.
inline std::string WriteQuartersPicture(const std::string& Path) {
    TBitmap32 b;
    EXPECT_TRUE(b.SetSize(40, 30));
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x)
            b.Pixel(x, y) =
                y < 15 ? (x < 20 ? 0xFFFF0000 : 0xFF00FF00) : (x < 20 ? 0xFF0000FF : 0xFFFFFFFF);
    const TEncodeResult png = EncodePicture(b, pfPng);
    EXPECT_TRUE(png.Ok()) << png.Error;
    EXPECT_TRUE(WriteWholeFile(Path, png.Bytes.data(), png.Bytes.size()).Ok());
    return Path;
}

inline TFgeLayerPolygon* AddShape(TFgePage& Page, std::initializer_list<TFixedPoint> Points,
                                  const TFloatRect& Location, TColor32 Color) {
    auto* shape = TFgeLayerPolygon::Create(&Page);
    shape->BeginUpdate();
    for (const TFixedPoint& p : Points)
        shape->Polygon().Add(p);
    shape->Fill()->SetSolid(Color);
    shape->SetLocation(Location);
    shape->EndUpdate(2);
    return shape;
}

inline void BuildSampleDesign(TFgeView& View, const std::string& PicturePath) {
    View.Format()->SetSize({300, 200});
    View.Empty();
    TFgePage& page = *View.GetActivePage();

    auto* picture = TFgeLayerPicture::Create(&page);
    picture->Image()->SetAutoProp(false);
    picture->Image()->SetFileName(PicturePath);
    picture->SetLocation({10, 10, 90, 70});
    auto* shadow = picture->Effects()->FindIs<TFgeEffectShadow>();
    shadow->SetOffset({4, 4});
    shadow->SetSmooth(2);
    shadow->SetEnable(true);

    TFgeLayerPolygon* triangle =
        AddShape(page, {FixedPoint(0, 1), FixedPoint(0.5, 0), FixedPoint(1, 1)}, {110, 10, 190, 90},
                 0xFF0000FF);
    triangle->Stroke()->SetSolid(0xFFFF0000);
    triangle->Stroke()->SetWidth(4);
    triangle->Stroke()->SetEnable(true);
    triangle->SetAngle(30);

    auto* text = TFgeLayerText::Create(&page);
    text->Text()->SetText("Hi");
    text->Fill()->SetSolid(0xFF000000);
    text->SetClient({200, 20, 290, 80});

    TFgeLayerPolygon* green =
        AddShape(page, {FixedPoint(0, 0), FixedPoint(1, 0), FixedPoint(1, 1), FixedPoint(0, 1)},
                 {40, 50, 140, 190}, 0xFF00FF00);
    green->SetTransparent(0.5f);

    auto* curve = TFgeLayerCurve::Create(&page);
    curve->SetMode(lcm_CubicBezier);
    curve->Fill()->SetSolid(0xFFFF8000);
    curve->Fill()->SetWidth(6);
    for (const TFixedPoint& p :
         {FixedPoint(160, 180), FixedPoint(180, 100), FixedPoint(250, 200), FixedPoint(290, 120)})
        curve->Polygon().Add(p);
    curve->FitClientToPolygon();
}
