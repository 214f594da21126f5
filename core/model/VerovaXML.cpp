#include "core/model/VerovaXML.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

#include "core/util/Stream.h"
#include "core/util/Strings.h"
#include "core/util/TerminationSignals.h"
#include "core/util/TextFile.h"

namespace {

constexpr std::string_view KDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
constexpr std::string_view KCDataOpen = "<![CDATA[";
constexpr std::string_view KCDataClose = "]]>";
// The token list is sized for this many tokens before reading, so that storing one does not
// reallocate; only texts with more tokens make it grow.
constexpr size_t KTagCapacity = 400000;
// Tokens read between two looks for a termination signal: a look costs next to nothing, and a
// project of hundreds of megabytes still ends within a moment of the signal.
constexpr size_t KSignalCheckTokens = size_t{1} << 14;

// Reading stopped by a termination signal.
struct EReadingStopped : std::exception {};

void StopWhenAskedToEnd(size_t Step) {
    if (Step % KSignalCheckTokens == 0 && TerminationRequested())
        throw EReadingStopped();
}

// One pass gives what replacing every "&lt;" and then every "&gt;" gives: a "<" put in can never
// become part of a "&gt;".
std::string DecodeAngles(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (size_t amp; (amp = text.find('&', pos)) != std::string_view::npos;) {
        out.append(text, pos, amp - pos);
        const std::string_view rest = text.substr(amp);
        if (rest.starts_with("&lt;") || rest.starts_with("&gt;")) {
            out += rest[1] == 'l' ? '<' : '>';
            pos = amp + 4;
        } else {
            out += '&';
            pos = amp + 1;
        }
    }
    out.append(text, pos);
    return out;
}

void AppendEscaped(std::string& out, std::string_view text) {
    size_t run = 0; // start of the stretch that needs no escaping
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<' && text[i] != '>')
            continue;
        out.append(text, run, i - run);
        out += text[i] == '<' ? "&lt;" : "&gt;";
        run = i + 1;
    }
    out.append(text, run);
}

bool IsCDataOpen(std::string_view text, size_t pos) {
    // The "!" test keeps the case-insensitive comparison off the path of every ordinary tag.
    return pos + 1 < text.size() && text[pos + 1] == '!' &&
           SameText(text.substr(pos, KCDataOpen.size()), KCDataOpen);
}

// Adds the text before the CDATA section at open, and the section's content, to pending; returns
// where reading goes on. Without a "]]>" only the section's "<!" is passed over, and the rest is
// read as ordinary text. noCloseFrom is where a search for "]]>" last found none: there is none
// after it either, so a text full of unterminated openings is searched once, not once for each.
size_t TakeCData(std::string_view text, size_t pos, size_t open, std::string& pending,
                 size_t& noCloseFrom) {
    pending.append(text, pos, open - pos);
    const size_t close =
        open >= noCloseFrom ? std::string_view::npos : text.find(KCDataClose, open);
    if (close == std::string_view::npos) {
        noCloseFrom = std::min(noCloseFrom, open);
        return open + 2;
    }
    const size_t content = open + KCDataOpen.size();
    pending.append(text, content, close - content);
    return close + KCDataClose.size();
}

bool IsClosingTag(std::string_view tag, std::string_view name) {
    return tag.size() == name.size() + 1 && tag[0] == '/' && tag.substr(1) == name;
}

void WriteOpening(std::string& out, const TElementDocXML& element) {
    out += '<';
    AppendEscaped(out, element.Name());
    out += '>';
    AppendEscaped(out, element.Text());
}

void WriteClosing(std::string& out, const TElementDocXML& element) {
    out += "</";
    AppendEscaped(out, element.Name());
    out += '>';
}

} // namespace

void XmlAddTag(TTagList& tags, bool isTag, std::string_view text) {
    if (TrimView(text).empty())
        return;
    // Only a tag can be the declaration: a text that begins "?xml" is an element's text and is
    // kept, so that such a text reads back as it was written.
    if (isTag && text.starts_with("?xml"))
        return;
    tags.push_back({isTag, DecodeAngles(text)});
}

TTagList XmlSplitTags(std::string_view text) {
    TTagList tags;
    // Each "<" that opens a tag ends at most one text token and starts at most one tag token, so
    // twice the count of "<" bounds the tokens. Reserving no more than that spares the many tiny
    // settings documents the full capacity (some 16 MB) while a project-sized text still stores
    // every token without reallocating.
    const size_t bound = 2 * static_cast<size_t>(std::count(text.begin(), text.end(), '<'));
    tags.reserve(std::min(KTagCapacity, bound));

    std::string pending; // text gathered around CDATA sections; a plain text run is used in place
    size_t noCDataCloseFrom = std::string_view::npos;
    size_t pos = 0;
    for (size_t step = 0; pos < text.size(); ++step) {
        StopWhenAskedToEnd(step);
        const size_t open = text.find('<', pos);
        if (open == std::string_view::npos)
            break; // the unfinished text at the end is dropped
        if (IsCDataOpen(text, open)) {
            pos = TakeCData(text, pos, open, pending, noCDataCloseFrom);
            continue;
        }
        if (pending.empty()) {
            XmlAddTag(tags, false, text.substr(pos, open - pos));
        } else {
            pending.append(text, pos, open - pos);
            XmlAddTag(tags, false, pending);
            pending.clear();
        }
        const size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos)
            break; // so is an unfinished tag
        XmlAddTag(tags, true, text.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
    return tags;
}

void XmlReadElement(TTagList& tags, size_t& pos, TElementDocXML& element) {
    // The elements still waiting for their closing tag, innermost last.
    std::vector<TElementDocXML*> open{&element};
    while (!open.empty() && pos < tags.size()) {
        StopWhenAskedToEnd(pos);
        TElementDocXML& current = *open.back();
        TXmlToken& token = tags[pos++];
        if (!token.IsTag) {
            current.SetText(std::move(token.Text));
            continue;
        }
        // Only a tag closes an element: a text that reads "/" and the element's name is its text,
        // so that such a text reads back as it was written.
        if (IsClosingTag(token.Text, current.Name())) {
            open.pop_back();
            continue;
        }
        TElementDocXML* child = current.AddElement(std::move(token.Text));
        if (current.Name().empty())
            open.pop_back(); // the unnamed holder is complete with its first child
        open.push_back(child);
    }
}

void XmlWriteElement(std::string& out, const TElementDocXML& element) {
    struct TFrame {
        const TElementDocXML* Element;
        size_t NextChild;
    };
    std::vector<TFrame> open;
    WriteOpening(out, element);
    open.push_back({&element, 0});
    while (!open.empty()) {
        TFrame& frame = open.back();
        const TBlockDocXML& children = frame.Element->Elements();
        if (frame.NextChild < children.size()) {
            const TElementDocXML& child = *children[frame.NextChild++];
            WriteOpening(out, child);
            open.push_back({&child, 0});
        } else {
            WriteClosing(out, *frame.Element);
            open.pop_back();
        }
    }
}

void TVerovaXML::Clear() {
    FDoc.Clear();
}

void TVerovaXML::CreateRoot(std::string name) {
    Clear();
    FDoc.AddElement(std::move(name));
}

TElementDocXML* TVerovaXML::Root() {
    return FDoc.Elements().empty() ? nullptr : FDoc.Elements().front().get();
}

const TElementDocXML* TVerovaXML::Root() const {
    return FDoc.Elements().empty() ? nullptr : FDoc.Elements().front().get();
}

std::string TVerovaXML::AsString() const {
    const TElementDocXML* root = Root();
    if (!root)
        return {};
    std::string out(KDeclaration);
    XmlWriteElement(out, *root);
    return out;
}

bool TVerovaXML::LoadFromString(std::string_view text) {
    Clear();
    try {
        if (!text.empty()) {
            TTagList tags = XmlSplitTags(text);
            const auto firstTag = std::find_if(tags.begin(), tags.end(),
                                               [](const TXmlToken& token) { return token.IsTag; });
            size_t pos = static_cast<size_t>(firstTag - tags.begin());
            XmlReadElement(tags, pos, FDoc);
            return true;
        }
    } catch (const EReadingStopped&) {
        // Nothing went wrong with the text: the program is ending.
        Clear();
        return false;
    } catch (const std::exception&) {
        // Exhausted memory fails the load like an empty text.
    }
    Clear();
    if (OnXMLError)
        OnXMLError(*this);
    return false;
}

bool TVerovaXML::LoadFromFile(const std::string& fileName) {
    try {
        auto bytes = ReadWholeFile(fileName);
        if (bytes)
            return LoadFromString(DecodeTextLines(*bytes));
    } catch (const std::exception&) {
    }
    Clear();
    return false;
}

bool TVerovaXML::SaveAsFile(const std::string& fileName) const {
    try {
        const std::vector<uint8_t> bytes = EncodeUtf16LELines(AsString());
        return WriteWholeFile(fileName, bytes.data(), bytes.size()).Ok();
    } catch (const std::exception&) {
        return false;
    }
}
