// Runs of edits as an editor makes them through the engine, each one step, then undo to the start
// and redo back to the end: at every step the saved design and the printed page are exactly what
// they were at that step, and an edit that makes no step changes neither. Random runs
// go back a step now and then and carry on from there; the fixed runs are edits that once went
// wrong.
#include "design/page/tests/FgeSampleDesign.h"

#include <functional>
#include <random>

#include "tests/TestSupport.h"

namespace {

// What a step must give back exactly: the design's saved text and its first page printed.
struct TState {
    std::string Saved;
    TBitmap32 Printed;
};

// The saved design and its first page printed. A page's visibility is its selection, which no
// step records: the first page is shown, as an editor shows it, the others as the steps left
// them.
TState StateOf(TFgeView& View) {
    for (TFgeObject* item : View.Pages()->Items())
        if (!item->Delete()) {
            if (View.ActivePages()->IndexOf(item) < 0)
                View.SelectPage(static_cast<TFgePage*>(item), true);
            break;
        }
    // The history is read before saving and printing, so the checks below catch either of them
    // adding or moving a step.
    const int notes = View.History()->Count(), current = View.History()->Current();
    TState state;
    state.Saved = SavedDesign(View);
    static_cast<TFgePage*>(View.Pages()->Items(0))->Print(state.Printed);
    // A second save after the print must match the first one byte for byte.
    EXPECT_TRUE(SavedDesign(View) == state.Saved) << "printing changes nothing";
    EXPECT_EQ(View.History()->Count(), notes) << "saving and printing are no steps";
    EXPECT_EQ(View.History()->Current(), current) << "saving and printing are no steps";
    return state;
}

// The line of each saved design where they part.
std::string FirstDifference(const std::string& A, const std::string& B) {
    // at ends at the first differing character, or at the length of the shorter text when one is a
    // prefix of the other.
    size_t at = 0;
    while (at < A.size() && at < B.size() && A[at] == B[at])
        ++at;
    // rfind finds the newline at or before at and find the one after it; when no newline follows,
    // end is npos and the min caps the line at 400 characters. For "a\nbc\n" against "a\nbd\n", at
    // is 3, from is 2, end is 4, giving "bc" and "bd".
    const auto line = [at](const std::string& s) {
        const size_t start = s.rfind('\n', at), end = s.find('\n', at);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        return s.substr(from, std::min<size_t>(end - from, 400));
    };
    return "was: " + line(A) + "\n now: " + line(B);
}

int DifferingPixels(const TBitmap32& A, const TBitmap32& B) {
    // Different sizes give -1, which can never pass as the expected 0.
    if (A.Width() != B.Width() || A.Height() != B.Height())
        return -1;
    int differing = 0;
    for (int32_t y = 0; y < A.Height(); ++y)
        for (int32_t x = 0; x < A.Width(); ++x)
            differing += A.Pixel(x, y) != B.Pixel(x, y);
    return differing;
}

void ExpectState(const TState& Was, const TState& Now, const std::string& Where) {
    EXPECT_TRUE(Was.Saved == Now.Saved) << Where << ": the saved design differs\n"
                                        << FirstDifference(Was.Saved, Now.Saved);
    EXPECT_EQ(DifferingPixels(Was.Printed, Now.Printed), 0) << Where << ": the printed page";
}

// What an edit works on: the view and the choices of the run.
struct TRun {
    TFgeView& View;
    // Seeded by CheckRun, so the same seed repeats the same choices.
    std::mt19937 Random;

    // Uniform in 0 to N - 1; callers pass N of at least 1, and AnyLayer checks for an empty list
    // before it calls.
    int Below(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Random); }
    // Whole numbers, both ends included, returned as a float: Between(-10, 10) gives one of 21
    // values.
    float Between(int Low, int High) {
        return float(std::uniform_int_distribution<int>(Low, High)(Random));
    }
    // The live layers of the shown page of kind T, bottom to top.
    template <class T = TFgeLayer> std::vector<T*> Layers() const {
        // Layers marked deleted are skipped, and so is a page of a different kind, through the
        // dynamic_cast.
        std::vector<T*> found;
        if (TFgePage* page = View.GetActivePage())
            for (TFgeObject* item : page->Layers()->Items())
                if (auto* layer = dynamic_cast<T*>(item); layer && !layer->Delete())
                    found.push_back(layer);
        return found;
    }
    template <class T = TFgeLayer> T* AnyLayer() {
        const std::vector<T*> layers = Layers<T>();
        // Null when the page has no live layer of kind T, which makes the calling edit report
        // nothing done.
        return layers.empty() ? nullptr : layers[size_t(Below(int(layers.size())))];
    }
    void SelectSome() {
        // The selection is cleared first; then each live layer is added with a chance of one half,
        // so the result may also be empty.
        View.UnSelectLayer(false);
        for (TFgeLayer* layer : Layers())
            if (Below(2))
                View.SelectLayer(layer, true);
    }
};

// An edit: what it did, or "" when it found nothing to do.
using TEdit = std::function<std::string(TRun&)>;

std::string Done(const char* What, const TFgeObject* Object) {
    // A null object gives an empty string, which CheckRun reads as an edit that found nothing to
    // do.
    return Object ? std::string(What) + " " + Object->ClassType().ClassName() : std::string();
}

std::vector<TFloatPoint> CurvePoints(const TFgeLayerCurve& Curve) {
    // Every vertex of every contour, contour by contour, in the order ExpectMapped compares them.
    std::vector<TFloatPoint> points;
    const TArrayOfArrayOfFixedPoint& lines = Curve.Polygon().Points();
    for (size_t c = 0; c < lines.size(); ++c)
        for (size_t v = 0; v < lines[c].size(); ++v)
            points.push_back(Curve.VertexPoint(int(c), int(v)));
    return points;
}

// A curve's points go from their box onto the client rectangle: mirrored through an axis the
// location was given the wrong way round, along the middle of one its margins turned inside out.
void ExpectMapped(const std::vector<TFloatPoint>& Before, const TFgeLayerCurve& Curve) {
    if (Before.empty())
        return;
    // b is the box of the points before the move, as {least X, least Y, greatest X, greatest Y}.
    float b[4] = {Before[0].X, Before[0].Y, Before[0].X, Before[0].Y};
    for (const TFloatPoint& p : Before)
        b[0] = std::min(b[0], p.X), b[1] = std::min(b[1], p.Y), b[2] = std::max(b[2], p.X),
        b[3] = std::max(b[3], p.Y);
    const TFloatRect l = Curve.Location(), c = Curve.Client();
    const auto axis = [](float From, float To, float Box0, float Box1, bool Reversed, float V) {
        // When the client runs backwards on this axis but the location does not, both ends
        // collapse to the middle, so every point lands there: From 30 and To 10 give 20 for each
        // point.
        if (To < From && !Reversed)
            From = To = (From + To) / 2;
        // A straight map from the box onto the client: with the client from 10 to 30, a box from 0
        // to 4 and V = 1, the result is 10 + 1 * 20 / 4 = 15; a box with no width divides by 1, so
        // every point goes to From.
        return From + (V - Box0) * (To - From) / (Box1 > Box0 ? Box1 - Box0 : 1);
    };
    const std::vector<TFloatPoint> after = CurvePoints(Curve);
    ASSERT_EQ(after.size(), Before.size());
    for (size_t k = 0; k < after.size(); ++k) {
        EXPECT_NEAR(after[k].X, axis(c.Left, c.Right, b[0], b[2], l.Right < l.Left, Before[k].X),
                    0.01)
            << "point " << k;
        EXPECT_NEAR(after[k].Y, axis(c.Top, c.Bottom, b[1], b[3], l.Bottom < l.Top, Before[k].Y),
                    0.01)
            << "point " << k;
    }
}

// Gives a layer a new location, checking where a curve's points go.
void Place(TFgeLayer* Layer, const TFloatRect& Location) {
    // Points are recorded only for a curve, and the map is checked only when SetLocation actually
    // changed the location.
    auto* curve = dynamic_cast<TFgeLayerCurve*>(Layer);
    const std::vector<TFloatPoint> before =
        curve ? CurvePoints(*curve) : std::vector<TFloatPoint>();
    const TFloatRect was = Layer->Location();
    Layer->SetLocation(Location);
    if (curve && !(Layer->Location() == was))
        ExpectMapped(before, *curve);
}

TFloatRect Moved(const TFloatRect& R, float X, float Y) {
    return {R.Left + X, R.Top + Y, R.Right + X, R.Bottom + Y};
}

// Swapping two sides gives a rectangle that runs backwards on that axis, the form in which a
// mirror is handed to the layer.
TFloatRect Mirrored(TFloatRect R, bool Across) {
    if (Across)
        std::swap(R.Left, R.Right);
    else
        std::swap(R.Top, R.Bottom);
    return R;
}

// The edits of the random runs, each choosing what it edits.
const std::vector<TEdit>& RandomEdits() {
    // Built once on first use and shared by every random run; each edit picks its own target
    // through the run's generator.
    static const std::vector<TEdit> edits = {
        [](TRun& Run) {
            TFgeLayer* layer = Run.AnyLayer();
            if (layer)
                Place(layer, Moved(layer->Location(), Run.Between(-10, 10), Run.Between(-10, 10)));
            return Done("move", layer);
        },
        [](TRun& Run) {
            TFgeLayer* layer = Run.AnyLayer();
            if (layer) {
                TFloatRect r = layer->Location();
                // Only the right and bottom edges move, so a shrink of up to 15 can carry them
                // past the left or top edge.
                r.Right += Run.Between(-15, 15);
                r.Bottom += Run.Between(-15, 15);
                Place(layer, r);
            }
            return Done("resize", layer);
        },
        [](TRun& Run) {
            TFgeLayer* layer = Run.AnyLayer();
            if (layer)
                Place(layer, Mirrored(layer->Location(), Run.Below(2)));
            return Done("mirror", layer);
        },
        [](TRun& Run) {
            TFgeLayer* layer = Run.AnyLayer();
            // The mouse goes down at the centre of the layer's Position, moves in two halves of
            // the offset and comes up at the end, as a drag in the editor would.
            if (layer && Run.View.SelectLayer(layer, false)) {
                const TFloatRect r = layer->Position();
                const float x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
                const float dx = Run.Between(-8, 8), dy = Run.Between(-8, 8);
                RunMouse(Run.View, {{TMouseStep::Down, x, y},
                                    {TMouseStep::Move, x + dx / 2, y + dy / 2},
                                    {TMouseStep::Move, x + dx, y + dy},
                                    {TMouseStep::Up, x + dx, y + dy}});
            }
            return Done("drag", layer);
        },
        [](TRun& Run) {
            auto* curve = Run.AnyLayer<TFgeLayerCurve>();
            // Only the first contour's vertices are moved, to a point inside 0 to 100 by 0 to 60,
            // the small page's size.
            if (curve && !curve->Polygon().Points().empty())
                curve->MovePoint(0, Run.Below(int(curve->Polygon().Points()[0].size())),
                                 {Run.Between(0, 100), Run.Between(0, 60)});
            return Done("move a vertex of", curve);
        },
        [](TRun& Run) {
            auto* curve = Run.AnyLayer<TFgeLayerCurve>();
            if (curve)
                curve->MovePoints(Run.Below(2) - 1, {Run.Between(-8, 8), Run.Between(-8, 8)});
            return Done("move the points of", curve);
        },
        [](TRun& Run) {
            auto* curve = Run.AnyLayer<TFgeLayerCurve>();
            // One of the five modes, chosen by its number.
            if (curve)
                curve->SetMode(TFgeLayerCurveMode(Run.Below(5)));
            return Done("change the mode of", curve);
        },
        [](TRun& Run) {
            TFgeLayer* layer = Run.AnyLayer();
            // The paste only runs when the selection and the copy both succeed, at an offset of 10
            // or 0.
            if (layer && Run.View.SelectLayer(layer, false) && Run.View.Copy(vcm_ActiveLayer))
                Run.View.Paste(Run.Below(2) ? 10.f : 0.f);
            return Done("copy and paste", layer);
        },
        [](TRun& Run) {
            TFgeLayer* layer = Run.AnyLayer();
            if (layer && Run.View.SelectLayer(layer, false))
                Run.View.Cut(vcm_ActiveLayer);
            return Done("cut", layer);
        },
        [](TRun& Run) {
            TFgeLayer* layer = Run.AnyLayer();
            if (layer)
                layer->SetDelete(true);
            return Done("delete", layer);
        },
        [](TRun& Run) {
            TFgeLayer* layer = Run.AnyLayer();
            if (layer)
                layer->SetVisible(!layer->Visible());
            return Done("show or hide", layer);
        },
        [](TRun& Run) {
            Run.SelectSome();
            // The selected layers are centred in the small page's rectangle, by one of three modes
            // chosen by number.
            Run.View.LayerCenter({0, 0, 100, 60}, TFgeViewLayerCenter(Run.Below(3)));
            return std::string("centre");
        },
        [](TRun& Run) {
            Run.SelectSome();
            Run.View.LayerAlign({}, TFgeViewLayerAlign(Run.Below(8)));
            return std::string("align");
        },
        [](TRun& Run) {
            auto* text = Run.AnyLayer<TFgeLayerText>();
            if (text)
                text->Text()->SetText(std::string("Ab").substr(0, size_t(Run.Below(2) + 1)) +
                                      std::to_string(Run.Below(100)));
            return Done("retype", text);
        },
        [](TRun& Run) {
            auto* text = Run.AnyLayer<TFgeLayerText>();
            if (text)
                text->Text()->SetHeight(Run.Between(4, 30));
            return Done("set the height of", text);
        },
        [](TRun& Run) {
            auto* text = Run.AnyLayer<TFgeLayerText>();
            if (text)
                text->Text()->SetStyle(TFontStyles(text->Text()->Style() ^ fsBold));
            return Done("make bold or plain", text);
        },
        [](TRun& Run) {
            auto* picture = Run.AnyLayer<TFgeLayerImage>();
            if (picture)
                picture->SetFlipX(!picture->FlipX());
            return Done("flip", picture);
        },
        [](TRun& Run) {
            auto* picture = Run.AnyLayer<TFgeLayerImage>();
            if (picture)
                picture->Image()->SetAutoCrop(!picture->Image()->AutoCrop());
            return Done("crop or uncrop", picture);
        },
        [](TRun& Run) {
            TFgeLayer* layer = Run.AnyLayer();
            if (layer)
                layer->SetAngle(Run.Between(0, 359));
            return Done("turn", layer);
        },
        [](TRun& Run) {
            TFgeLayer* layer = Run.AnyLayer();
            // One of 0, 0.25, 0.5, 0.75 or 1.
            if (layer)
                layer->SetTransparent(Run.Between(0, 4) / 4);
            return Done("make see-through", layer);
        },
    };
    return edits;
}

// The sample design's kinds of layer on a small page: a picture with a soft shadow, a turned
// triangle with an outline, a text, a see-through rectangle and a smooth curve; and two more
// pictures, a logo keeping the picture's proportions, turned a little, and a clip-art taking
// the part of the picture of its own proportions.
void BuildSmallDesign(TFgeView& View, const std::string& PicturePath) {
    // The same 100 by 60 page size the random edits and the centre rectangle work in.
    View.Format()->SetSize({100, 60});
    View.Empty();
    TFgePage& page = *View.GetActivePage();
    auto* picture = TFgeLayerPicture::Create(&page);
    picture->Image()->SetAutoProp(false);
    picture->Image()->SetFileName(PicturePath);
    picture->SetLocation({4, 4, 34, 26});
    auto* shadow = picture->Effects()->FindIs<TFgeEffectShadow>();
    shadow->SetOffset({2, 2});
    shadow->SetSmooth(1);
    shadow->SetEnable(true);
    TFgeLayerPolygon* triangle =
        AddShape(page, {FixedPoint(0, 1), FixedPoint(0.5, 0), FixedPoint(1, 1)}, {40, 4, 70, 34},
                 0xFF0000FF);
    triangle->Stroke()->SetSolid(0xFFFF0000);
    triangle->Stroke()->SetWidth(2);
    triangle->Stroke()->SetEnable(true);
    triangle->SetAngle(30);
    auto* text = TFgeLayerText::Create(&page);
    text->Text()->SetText("Hi");
    text->SetClient({70, 6, 96, 30});
    AddShape(page, {FixedPoint(0, 0), FixedPoint(1, 0), FixedPoint(1, 1), FixedPoint(0, 1)},
             {10, 20, 50, 56}, 0xFF00FF00)
        ->SetTransparent(0.5f);
    auto* curve = TFgeLayerCurve::Create(&page);
    curve->SetMode(lcm_CubicBezier);
    curve->Fill()->SetSolid(0xFFFF8000);
    curve->Fill()->SetWidth(3);
    for (const TFixedPoint& p :
         {FixedPoint(50, 56), FixedPoint(60, 30), FixedPoint(80, 58), FixedPoint(96, 40)})
        curve->Polygon().Add(p);
    // The curve's points are added first and the client is fitted to them after, so it frames all
    // four.
    curve->FitClientToPolygon();
    auto* logo = TFgeLayerLogo::Create(&page);
    logo->Image()->SetFileName(PicturePath);
    logo->SetLocation({60, 36, 88, 57});
    logo->SetAngle(1);
    auto* clipart = TFgeLayerClipart::Create(&page);
    clipart->Image()->SetAutoCrop(true);
    clipart->Image()->SetFileName(PicturePath);
    clipart->SetLocation({4, 30, 24, 56});
}

// Runs the edits on the small design, then undoes them all and redoes them all. With Back, a
// step is undone now and then before the next edit, which then takes the undone step's place.
void CheckRun(const std::string& Name, const std::vector<TEdit>& Edits, unsigned Seed, bool Back) {
    // The name tags every failure in this run, so a broken fixed case or seed can be told apart.
    SCOPED_TRACE(Name);
    TTestFolder folder;
    TTestClipboard clipboard;
    TFgeTestView t(100, 60);
    BuildSmallDesign(*t.View, WriteQuartersPicture(folder.Path() + "quarters.png"));
    // The history is emptied after building, so the built design is the start that every undo
    // returns to.
    t.History().Clear();
    TRun run{*t.View, std::mt19937(Seed)};
    std::vector<TState> states;
    states.push_back(StateOf(*t.View));
    std::vector<std::string> steps{"the start"};
    for (const TEdit& edit : Edits) {
        // About one edit in six first undoes the last step, checks that the state before it is
        // back, and drops it; states.size() > 1 keeps the start from ever being undone.
        if (Back && states.size() > 1 && run.Below(6) == 0) {
            t.History().Undo();
            ExpectState(states[states.size() - 2], StateOf(*t.View), "undo of " + steps.back());
            states.pop_back();
            steps.pop_back();
        }
        const int before = t.History().Current();
        const std::string step = edit(run);
        if (step.empty())
            continue;
        // An edit that adds no step must leave the saved design and the print exactly as they
        // were.
        if (t.History().Current() == before) {
            ExpectState(states.back(), StateOf(*t.View), step + ", which is no step");
            continue;
        }
        // More than one step for a single edit ends the run at once, since the undo count below
        // would no longer match the states.
        ASSERT_EQ(t.History().Current(), before + 1) << step << ": one step";
        states.push_back(StateOf(*t.View));
        steps.push_back(step);
    }
    // Undo back to the start, each state checked against the one recorded before it; then redo
    // forward to the end.
    for (size_t k = states.size() - 1; k > 0; --k) {
        t.History().Undo();
        ExpectState(states[k - 1], StateOf(*t.View), "undo of " + steps[k]);
    }
    for (size_t k = 1; k < states.size(); ++k) {
        t.History().Redo();
        ExpectState(states[k], StateOf(*t.View), "redo of " + steps[k]);
    }
}

// An edit of the first live layer of kind T.
template <class T> TEdit OfFirst(const char* What, std::function<void(TRun&, T&)> Edit) {
    // front() needs at least one live layer of kind T on the shown page; the small design has one
    // text and one curve.
    return [What, Edit](TRun& Run) {
        T* layer = Run.Layers<T>().front();
        Edit(Run, *layer);
        return std::string(What);
    };
}

TEdit Paste(TFgeViewClipboardMode Mode, float Offset) {
    return [Mode, Offset](TRun& Run) {
        // For a single layer the curve is selected alone; for a page, the shown page is copied.
        if (Mode == vcm_ActiveLayer)
            Run.View.SelectLayer(Run.Layers<TFgeLayerCurve>().front(), false);
        EXPECT_TRUE(Run.View.Copy(Mode) && Run.View.Paste(Offset));
        return "copy and paste at " + std::to_string(Offset);
    };
}

TEdit Centre(TFgeViewLayerCenter Mode) {
    return [Mode](TRun& Run) {
        // The text is selected alone before centring, so the mode acts on the text only.
        Run.View.SelectLayer(Run.Layers<TFgeLayerText>().front(), false);
        Run.View.LayerCenter({0, 0, 100, 60}, Mode);
        return std::string("centre the text");
    };
}

TEdit MirrorCurve(bool Across) {
    return OfFirst<TFgeLayerCurve>("mirror the curve", [Across](TRun&, TFgeLayerCurve& Curve) {
        Place(&Curve, Mirrored(Curve.Location(), Across));
    });
}

TEST(FgeEditRun, UndoAndRedoGiveBackEveryStepExactly) {
    // Fixed runs of edits, each replayed with seed 0 and with no undos in between.
    const struct {
        const char* Name;
        std::vector<TEdit> Edits;
    } cases[] = {
        {"a curve pasted in place", {Paste(vcm_ActiveLayer, 0)}},
        {"a curve pasted beside itself", {Paste(vcm_ActiveLayer, 10)}},
        {"a page pasted", {Paste(vcm_ActivePage, 0)}},
        {"a turned logo narrowed to the width of its bounds", {[](TRun& Run) {
             Run.View.SelectLayer(Run.Layers<TFgeLayerLogo>().front(), false);
             Run.View.LayerAlign({}, vla_MinWidth);
             return std::string("align the logo");
         }}},
        {"a vertex moved",
         {OfFirst<TFgeLayerCurve>("move a vertex",
                                  [](TRun&, auto& Curve) {
                                      // Vertex 0 of contour 0 is moved to (2, 20).
                                      Curve.MovePoint(0, 0, {2, 20});
                                  })}},
        {"the points moved",
         {OfFirst<TFgeLayerCurve>("move the points",
                                  [](TRun&, auto& Curve) {
                                      Curve.MovePoints(-1, {-8, -9});
                                  })}},
        {"a curve mirrored across and back", {MirrorCurve(true), MirrorCurve(true)}},
        {"a curve mirrored upside down", {MirrorCurve(false)}},
        {"a curve narrower than its margins",
         {OfFirst<TFgeLayerCurve>("squash the curve",
                                  [](TRun&, auto& Curve) {
                                      const TFloatRect r = Curve.Location();
                                      // The curve is made 4 units wide, keeping its left edge.
                                      Place(&Curve, {r.Left, r.Top, r.Left + 4, r.Bottom});
                                  })}},
        {"a hidden layer deleted",
         {OfFirst<TFgeLayerPolygon>("hide", [](TRun&, auto& Layer) { Layer.SetVisible(false); }),
          OfFirst<TFgeLayerPolygon>("delete", [](TRun&, auto& Layer) { Layer.SetDelete(true); })}},
        {"a text given a height, made bold and centred",
         {OfFirst<TFgeLayerText>("set the text's height",
                                 [](TRun&, auto& Text) { Text.Text()->SetHeight(16); }),
          OfFirst<TFgeLayerText>("make the text bold",
                                 [](TRun&, auto& Text) { Text.Text()->SetStyle(fsBold); }),
          Centre(vlc_Absolute)}},
        {"a picture keeping its proportions pasted and resized",
         {OfFirst<TFgeLayerPicture>("turn the picture",
                                    [](TRun&, auto& Picture) { Picture.SetAngle(15); }),
          [](TRun& Run) {
              Run.View.SelectLayer(Run.Layers<TFgeLayerPicture>().front(), false);
              EXPECT_TRUE(Run.View.Copy(vcm_ActiveLayer) && Run.View.Paste(10));
              return std::string("copy and paste the picture");
          },
          [](TRun& Run) {
              // The copy is taken as the last live picture in the list.
              TFgeLayerPicture* copy = Run.Layers<TFgeLayerPicture>().back();
              const TFloatRect r = copy->Location();
              // The copy is made 23 units narrower and 13 taller.
              Place(copy, {r.Left, r.Top, r.Right - 23, r.Bottom + 13});
              return std::string("resize the copy");
          }}},
    };
    for (const auto& c : cases)
        CheckRun(c.Name, c.Edits, 0, false);
    // For each seed, a separate generator with that seed picks 24 edits from RandomEdits, and the
    // run's own generator, seeded alike, makes the choices inside them.
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 choose(seed);
        std::vector<TEdit> edits;
        for (int k = 0; k < 24; ++k)
            edits.push_back(RandomEdits()[size_t(
                std::uniform_int_distribution<int>(0, int(RandomEdits().size()) - 1)(choose))]);
        CheckRun("random run " + std::to_string(seed), edits, seed, true);
    }
}

// A text is fitted to the pixels it is drawn into for that drawing alone: a view drawn at
// another scale leaves the text's height and stretch as they were.
TEST(FgeEditRun, DrawingAtAnotherScaleLeavesTheTextAsItWas) {
    TFgeTestView t(100, 60);
    auto* text = TFgeLayerText::Create(&t.Page());
    text->Text()->SetText("Hi");
    text->SetClient({10, 6, 60, 40});
    const float height = text->Text()->Height();
    const TFloatPoint stretch = text->Text()->Scale();
    // The scale goes to 2.5, then 0.5, then back to 1, and the text's height and stretch are
    // checked after each one.
    for (const float scale : {2.5f, 0.5f, 1.f}) {
        t.View->SetDesignScale(scale);
        EXPECT_EQ(text->Text()->Height(), height) << "drawn at " << scale;
        EXPECT_EQ(text->Text()->Scale(), stretch) << "drawn at " << scale;
    }
}

} // namespace
