#pragma once
// Projects holding numbers no authoring tool writes: pan, zoom, turns, places and sizes at and
// beyond the ends of the 32-bit range, display and transition times near 2^31 ms, music cut to
// 1 ms under slides of 2e9 ms, cut points and fades at the ends of their ranges. Each is the
// whole text of a project document, as a show carries it, written here by hand so that it goes
// through the project reader like any stored project.
//
// Every project has three slides, each with a picture (photo.png) under pan, zoom and rotation
// and a text, one music track (music.mp3) and the window of a theme frame 16 pixels square (a
// test that wants the frame gives the show its picture); a case replaces the values of the
// elements it names, in every slide.

#include <map>
#include <string>
#include <vector>

struct THostileProject {
    std::string Name;
    std::map<std::string, std::string> Values; // element name -> its text
    std::string Text() const;
};

inline const std::vector<THostileProject>& HostileProjects() {
    static const std::vector<THostileProject> projects = {
        {"pan and zoom at the 32-bit maximum",
         {{"PanX", "2147483647"}, {"PanY", "2147483647"}, {"Zoom", "2147483647"}}},
        {"pan and zoom at the 32-bit minimum",
         {{"PanX", "-2147483648"}, {"PanY", "-2147483648"}, {"Zoom", "-2147483648"}}},
        {"pan and zoom beyond 32 bits, zooming out",
         {{"PanX", "9223372036854775807"},
          {"PanY", "-9223372036854775808"},
          {"Zoom", "2147483648"},
          {"PanD", "2"}}},
        {"placed picture at the 32-bit ends",
         {{"UserPosition", "-1"},
          {"Left", "-2147483648"},
          {"Top", "2147483647"},
          {"Width", "2147483647"},
          {"Height", "-2147483648"}}},
        {"placed picture reaching past 2^31, zoomed and panned",
         {{"UserPosition", "-1"},
          {"Left", "2147483000"},
          {"Top", "-2147483000"},
          {"Width", "2147483647"},
          {"Height", "2147483647"},
          {"Zoom", "1000000"},
          {"PanX", "100000"}}},
        {"turns at the 32-bit ends",
         {{"Rot", "2147483647"}, {"RotD", "2"}, {"Angle", "-2147483648"}}},
        {"texts at the 32-bit ends",
         {{"L", "2147483647"},
          {"T", "-2147483648"},
          {"W", "2147483647"},
          {"H", "2147483647"},
          {"AlignH", "2"}}},
        {"display and transition times near 2^31 through a cut",
         {{"TimeInterval", "2147483647"}, {"EffectInterval", "2147483647"}, {"Effect", "45"}}},
        {"display and transition times at the 32-bit minimum",
         {{"TimeInterval", "-2147483648"},
          {"EffectInterval", "-2147483648"},
          {"DefaultInterval", "-2147483648"},
          {"DefaultEffectInterval", "-2147483648"}}},
        {"default times near 2^31 in two passes",
         {{"TimeInterval", "-1"},
          {"EffectInterval", "-1"},
          {"DefaultInterval", "2147483647"},
          {"DefaultEffectInterval", "2147483646"},
          {"2Passes", "-1"}}},
        {"display and transition times beyond 32 bits",
         {{"TimeInterval", "4294972296"}, {"EffectInterval", "9223372036854775807"}}},
        {"slides of 2e9 ms with music cut to 1 ms",
         {{"TimeInterval", "2000000000"},
          {"EffectInterval", "2000000000"},
          {"CutBegin", "0"},
          {"CutEnd", "1"},
          {"RepeatMusic", "-1"}}},
        {"theme frame window at the 32-bit ends",
         {{"ThemeRectL", "-2147483648"},
          {"ThemeRectT", "2147483647"},
          {"ThemeRectR", "2147483647"},
          {"ThemeRectB", "-2147483648"}}},
        {"music cut and faded at the ends of the range",
         {{"Duration", "9223372036854775807"},
          {"CutBegin", "-9223372036854775808"},
          {"CutEnd", "9223372036854775807"},
          {"FaderIn", "2147483647"},
          {"FaderOut", "-2147483648"},
          {"BeginPlayMusic", "-1"},
          {"RepeatMusic", "-1"}}},
    };
    return projects;
}

inline std::string THostileProject::Text() const {
    const auto element = [this](const std::string& name, const std::string& normal) {
        const auto given = Values.find(name);
        return "<" + name + ">" + (given != Values.end() ? given->second : normal) + "</" + name +
               ">";
    };
    std::string text = R"(<?xml version="1.0" encoding="UTF-16"?><LumivoProject><Settings>)";
    for (const auto& [name, normal] :
         std::vector<std::pair<std::string, std::string>>{{"AutoMode", "-1"},
                                                          {"DefaultInterval", "3000"},
                                                          {"DefaultEffectInterval", "1000"},
                                                          {"ScreenProportion", "2"},
                                                          {"RepeatMusic", "0"},
                                                          {"BeginPlayMusic", "0"},
                                                          {"FaderEnabled", "-1"},
                                                          {"FaderIn", "1000"},
                                                          {"FaderOut", "1000"},
                                                          {"ThemeRectL", "1"},
                                                          {"ThemeRectT", "1"},
                                                          {"ThemeRectR", "15"},
                                                          {"ThemeRectB", "15"}})
        text += element(name, normal);
    text += "</Settings><MusicTrack><Type>3</Type>" + element("Duration", "60000") +
            element("CutBegin", "0") + element("CutEnd", "60000") +
            "<FileName>music.mp3</FileName></MusicTrack>";
    for (int slide = 0; slide < 3; ++slide) {
        text += "<Slide><Name>" + std::to_string(slide) + "</Name>" +
                element("TimeInterval", "3000") + element("EffectInterval", "1000") +
                element("2Passes", "0") + element("Effect", "3") +
                "<CountObjects>2</CountObjects><Object0><Type>2</Type>" + element("Stretch", "0") +
                element("UserPosition", "0") + element("Angle", "0") + element("Left", "100") +
                element("Top", "100") + element("Width", "800") + element("Height", "600") +
                "<FileName>photo.png</FileName><Effs><Type>8</Type><Def>0</Def><RotE>-1</RotE>" +
                element("Rot", "10") + element("RotD", "1") + "<PanE>-1</PanE>" +
                element("PanX", "10") + element("PanY", "-10") + element("Zoom", "20") +
                element("PanD", "1") + "</Effs></Object0><Object1><Type>4</Type>" +
                element("L", "100") + element("T", "700") + element("W", "800") +
                element("H", "60") + "<Text>caption</Text>" + element("AlignH", "0") +
                element("Angle", "0") + "</Object1></Slide>";
    }
    return text + "</LumivoProject>";
}
