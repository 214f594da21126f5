#include "core/model/VerovaXML.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "core/util/files/Stream.h"
#include "core/util/process/TerminationSignals.h"
#include "core/util/text/Strings.h"
#include "core/util/text/TextFile.h"

namespace {

constexpr std::string_view KDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
constexpr std::string_view KCDataOpen = "<![CDATA[";
constexpr std::string_view KCDataClose = "]]>";
// Tokens read between two looks for a termination signal: a look costs next to nothing, and a
// project of hundreds of megabytes still ends within a moment of the signal.
constexpr size_t KSignalCheckTokens = size_t{1} << 14;

// Reading stopped by a termination signal.
struct EReadingStopped : std::exception {};

void StopWhenAskedToEnd(size_t Step) {
    if (Step % KSignalCheckTokens == 0 && TerminationRequested())
        throw EReadingStopped();
}

// Decodes the references in place and returns the decoded length: the text only ever gets
// shorter, so each character is written at or before where it was read. One pass gives what
// replacing every "&lt;" and then every "&gt;" gives: a "<" put in can never become part of a
// "&gt;".
size_t DecodeAngles(char* text, size_t size) {
    const std::string_view in(text, size);
    size_t to = 0;
    for (size_t from = 0; from < size;) {
        const size_t amp = std::min(in.find('&', from), size);
        std::memmove(text + to, text + from, amp - from);
        to += amp - from;
        if (amp == size)
            break;
        const std::string_view rest = in.substr(amp);
        if (rest.starts_with("&lt;") || rest.starts_with("&gt;")) {
            text[to++] = rest[1] == 'l' ? '<' : '>';
            from = amp + 4;
        } else {
            text[to++] = '&';
            from = amp + 1;
        }
    }
    return to;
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

// Reads a document's text in place into its tree. Each token, decoded, is written over the text
// where it began (decoding and the joining of CDATA sections only ever shorten a token), so the
// elements take their long names and texts as views of the text. Tokens go straight into the
// tree as they are found: the elements still open and the children of each wait on two stacks
// of their own, and an element's children are laid out once it is complete, in a list of exactly
// their number in the document's block of memory, as the element itself is.
class TXmlTreeBuilder {
  public:
    using TOnRootChild = std::function<bool(const TElementDocXML& child)>;

    // With onRootChild, each child of the root goes to it once complete and is then forgotten,
    // the memory it took given back; reading stops when it returns false.
    TXmlTreeBuilder(std::string& text, TXmlArena& arena, TElementDocXML& holder, size_t mostHeld,
                    size_t& readEnd, const TOnRootChild* onRootChild = nullptr)
        : FText(text), FArena(arena), FOnRootChild(onRootChild), FMostHeld(mostHeld),
          FReadEnd(readEnd), FOpen{{&holder, 0}} {}

    void Read();

  private:
    struct TOpen {
        TElementDocXML* Element;
        size_t FirstChild; // where its children begin in FChildren
    };

    // Writes count characters at from behind the token that begins at FTokenAt.
    void Gather(size_t from, size_t count);
    // The token of size characters at at, with the reading rules of a stored token; false once
    // the root is complete.
    bool Token(bool isTag, size_t at, size_t size);
    bool Build(bool isTag, std::string_view token);
    TElementDocXML* NewElement(std::string_view name);
    void Complete();
    // Hands a complete child of the root to FOnRootChild and forgets it.
    void HandOver(TElementDocXML& child);

    std::string& FText;
    TXmlArena& FArena;
    const TOnRootChild* FOnRootChild;
    bool FStopped = false;               // FOnRootChild asked to stop
    TXmlArena::TMark FRootChildMemory{}; // the arena before the root's child being read
    const size_t FMostHeld;
    size_t& FReadEnd;            // the end of the tag being read
    size_t FHeld = 0;            // the elements made and not yet forgotten
    size_t FHeldBeforeChild = 0; // and those of them before the root's child being read
    std::vector<TOpen> FOpen;
    std::vector<TElementDocXML*> FChildren;
    bool FStarted = false; // a tag has come: text before the first is not read
    size_t FTokenAt = 0;   // where the text token being gathered around CDATA sections begins
    size_t FGathered = 0;  // and how much of it is written
};

void TXmlTreeBuilder::Read() {
    const std::string_view text = FText;
    bool gathering = false; // a text token is being joined around CDATA sections
    size_t noCDataCloseFrom = std::string_view::npos; // no "]]>" lies beyond here
    size_t pos = 0;
    for (size_t step = 0; pos < text.size(); ++step) {
        StopWhenAskedToEnd(step);
        const size_t open = text.find('<', pos);
        if (open == std::string_view::npos)
            break; // the unfinished text at the end is dropped
        if (IsCDataOpen(text, open)) {
            // The text before the section, then its content; without a "]]>" only its "<!" is
            // passed over and the rest is read as ordinary text. Where a search for "]]>" found
            // none, there is none later either, so a text full of unterminated openings is
            // searched once, not once for each.
            if (!gathering) {
                gathering = true;
                FTokenAt = pos;
                FGathered = 0;
            }
            Gather(pos, open - pos);
            const size_t close =
                open >= noCDataCloseFrom ? std::string_view::npos : text.find(KCDataClose, open);
            if (close == std::string_view::npos) {
                noCDataCloseFrom = std::min(noCDataCloseFrom, open);
                pos = open + 2;
                continue;
            }
            const size_t content = open + KCDataOpen.size();
            Gather(content, close - content);
            pos = close + KCDataClose.size();
            continue;
        }
        if (gathering) {
            Gather(pos, open - pos);
            gathering = false;
            if (!Token(false, FTokenAt, FGathered))
                return;
        } else if (!Token(false, pos, open - pos)) {
            return;
        }
        const size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos)
            break; // so is an unfinished tag
        FReadEnd = close + 1;
        if (!Token(true, open + 1, close - open - 1))
            return;
        pos = close + 1;
    }
    // The tokens ran out: the elements still open keep what they have.
    while (!FOpen.empty() && !FStopped)
        Complete();
}

void TXmlTreeBuilder::Gather(size_t from, size_t count) {
    std::memmove(FText.data() + FTokenAt + FGathered, FText.data() + from, count);
    FGathered += count;
}

bool TXmlTreeBuilder::Token(bool isTag, size_t at, size_t size) {
    const std::string_view raw(FText.data() + at, size);
    if (TrimView(raw).empty())
        return true;
    // Only a tag can be the declaration: a text that begins "?xml" is an element's text and is
    // kept, so that such a text reads back as it was written.
    if (isTag && raw.starts_with("?xml"))
        return true;
    return Build(isTag, {FText.data() + at, DecodeAngles(FText.data() + at, size)});
}

bool TXmlTreeBuilder::Build(bool isTag, std::string_view token) {
    if (!FStarted && !isTag)
        return true;
    FStarted = true;
    TElementDocXML& current = *FOpen.back().Element;
    if (!isTag) {
        current.FText.Refer(token);
        return true;
    }
    // Only a tag closes an element: a text that reads "/" and the element's name is its text,
    // so that such a text reads back as it was written.
    if (IsClosingTag(token, current.Name())) {
        Complete();
        return !FOpen.empty() && !FStopped;
    }
    // The holder is gone from the stack once the root came.
    if (FOpen.size() == 1 && !current.Name().empty()) {
        FRootChildMemory = FArena.Mark();
        FHeldBeforeChild = FHeld;
    }
    TElementDocXML* child = NewElement(token);
    FChildren.push_back(child);
    // The unnamed holder is complete with its first child, the root.
    if (current.Name().empty())
        Complete();
    FOpen.push_back({child, FChildren.size()});
    return true;
}

TElementDocXML* TXmlTreeBuilder::NewElement(std::string_view name) {
    if (++FHeld > FMostHeld)
        throw EXmlTooManyElements(FMostHeld);
    auto* element = new (FArena.Allocate(sizeof(TElementDocXML))) TElementDocXML;
    element->FInBlock = 1;
    element->FName.Refer(name);
    return element;
}

void TXmlTreeBuilder::Complete() {
    const TOpen open = FOpen.back();
    FOpen.pop_back();
    const size_t count = FChildren.size() - open.FirstChild;
    if (count > 0) {
        auto** children =
            static_cast<TElementDocXML**>(FArena.Allocate(count * sizeof(TElementDocXML*)));
        std::copy_n(FChildren.begin() + static_cast<ptrdiff_t>(open.FirstChild), count, children);
        FChildren.resize(open.FirstChild);
        open.Element->FChildren = children;
        open.Element->FCount = static_cast<uint32_t>(count);
    }
    if (FOnRootChild && FOpen.size() == 1 && !FOpen.back().Element->Name().empty())
        HandOver(*open.Element);
}

void TXmlTreeBuilder::HandOver(TElementDocXML& child) {
    FStopped = !(*FOnRootChild)(child);
    // The child is the root's last, and only, one: those before it went the same way.
    FChildren.pop_back();
    // The elements made here hold nothing of their own (their names and texts lie in the text or
    // in place, their child lists in the block), so giving back the block is all their end takes.
    FArena.RollBack(FRootChildMemory);
    FHeld = FHeldBeforeChild;
}

void* TXmlArena::Allocate(size_t size) {
    // Chunks start small, for the many tiny settings documents, and double up to a size where
    // what the last one leaves unused does not matter.
    constexpr size_t KFirstChunk = 1024, KLargestChunk = size_t{4} << 20;
    constexpr size_t KAlign = alignof(TElementDocXML*);
    static_assert(alignof(TElementDocXML) <= KAlign);
    size = (size + KAlign - 1) / KAlign * KAlign;
    if (size > FLeft) {
        // A chunk kept from before a roll-back serves when it is large enough.
        while (FInUse < FChunks.size() && FChunks[FInUse].Size < size)
            FChunks.erase(FChunks.begin() + static_cast<ptrdiff_t>(FInUse));
        if (FInUse == FChunks.size()) {
            const size_t last = FChunks.empty() ? KFirstChunk / 2 : FChunks.back().Size;
            const size_t chunk = std::max(size, std::min(last * 2, KLargestChunk));
            FChunks.push_back({std::unique_ptr<std::byte[]>(new std::byte[chunk]), chunk});
        }
        FFree = FChunks[FInUse].Bytes.get();
        FLeft = FChunks[FInUse].Size;
        ++FInUse;
    }
    void* room = FFree;
    FFree += size;
    FLeft -= size;
    return room;
}

void TXmlArena::RollBack(const TMark& mark) {
    FInUse = mark.InUse;
    FFree = mark.Free;
    FLeft = mark.Left;
}

void TXmlArena::Release() {
    FChunks.clear();
    FChunks.shrink_to_fit();
    FInUse = 0;
    FFree = nullptr;
    FLeft = 0;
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
        const TBlockDocXML children = frame.Element->Elements();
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
    FArena.Release();
    FText = std::string();
}

void TVerovaXML::CreateRoot(std::string name) {
    Clear();
    FDoc.AddElement(std::move(name));
}

TElementDocXML* TVerovaXML::Root() {
    return FDoc.Elements().empty() ? nullptr : FDoc.Elements().front();
}

const TElementDocXML* TVerovaXML::Root() const {
    return FDoc.Elements().empty() ? nullptr : FDoc.Elements().front();
}

std::string TVerovaXML::AsString() const {
    const TElementDocXML* root = Root();
    if (!root)
        return {};
    std::string out(KDeclaration);
    XmlWriteElement(out, *root);
    return out;
}

bool TVerovaXML::LoadFromString(std::string text) {
    return Read(std::move(text), nullptr);
}

bool TVerovaXML::ReadRootChildren(std::string text,
                                  const std::function<bool(const TElementDocXML&)>& onChild) {
    // What onChild throws is its caller's to see, not a failure of the reading: it is taken out
    // of the builder, which stops, and thrown again once the document is as it ends.
    std::exception_ptr thrown;
    const std::function<bool(const TElementDocXML&)> handOver = [&](const TElementDocXML& child) {
        try {
            return onChild(child);
        } catch (...) {
            thrown = std::current_exception();
            return false;
        }
    };
    const bool read = Read(std::move(text), &handOver);
    if (thrown)
        std::rethrow_exception(thrown);
    return read;
}

bool TVerovaXML::Read(std::string text,
                      const std::function<bool(const TElementDocXML&)>* onRootChild) {
    Clear();
    try {
        if (!text.empty()) {
            FText = std::move(text);
            TXmlTreeBuilder(FText, FArena, FDoc, MostElementsHeld, FReadEnd, onRootChild).Read();
            return true;
        }
    } catch (const EReadingStopped&) {
        // Nothing went wrong with the text: the program is ending.
        Clear();
        return false;
    } catch (const EXmlTooManyElements&) {
        // A reader of children is told why it stops, as by what its onChild throws.
        if (onRootChild) {
            Clear();
            throw;
        }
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
