// The core's composition as the server reaches it; what it composes is checked through the real
// program (ProcessTest.cpp).

#include <gtest/gtest.h>

#include "renderer/ModelSlideComposer.h"
#include "renderer/tests/RendererTestSupport.h"

namespace {

TEST(ModelSlideComposer, SlideTheShowLacksGetsEmptyLayersNotTheLastSlides) {
    TSlideShow show;
    show.LoadFromText(rendertest::ProjectText(2), "", smxFileProject);
    TModelSlideComposer composer;
    TIOParamsVals params;
    const TLayerPictures composed = composer.ComposeLayers(show, 1, true, 8, 6, params);
    EXPECT_FALSE(composed[0].Empty()) << "the slide flat in its background layer";
    for (const int index : {2, -1}) {
        const TLayerPictures none = composer.ComposeLayers(show, index, true, 8, 6, params);
        for (const TBitmap32& layer : none)
            EXPECT_TRUE(layer.Empty()) << index;
    }
}

} // namespace
