// The render server's command payloads as the player's window sends them, in any order and with
// any bytes, through the real server window; and the picture and error replies as the player's
// client reads them. Composition is stood in for by small pictures, so the fuzzer's time goes to
// the commands and the project loading they start.
//
// Input: records of a command byte, an Int64 dwData, a UInt16 length and that many bytes.

#include "core/model/FileArchive.h"
#include "core/util/files/TempManager.h"
#include "core/util/language/MessageBox.h"
#include "fuzz/FuzzInput.h"
#include "renderer/FrameFeederForm.h"

namespace {

class TSmallComposer : public ISlideComposer {
  public:
    TLayerPictures ComposeLayers(TSlideShow&, int, bool, int width, int height,
                                 TIOParamsVals&) override {
        TLayerPictures layers;
        (void)layers[0].SetSize(Side(width), Side(height));
        return layers;
    }
    TBitmap32 ComposeFlat(TSlideShow&, int, int width, int height) override {
        TBitmap32 picture;
        (void)picture.SetSize(Side(width), Side(height));
        return picture;
    }

  private:
    static int Side(int side) { return side < 1 ? 0 : side % 8 + 1; }
};

// The player's client window: reads every reply as the client does.
LRESULT PlayerProc(const TMessage& m) {
    if (m.Msg == WM_COPYDATA && m.WParam == REPLY_BITMAP)
        RR_FUZZ_CHECK(DecodePictureReply(m.CopyData.dwData, m.CopyData.Bytes).has_value());
    if (m.Msg == WM_COPYDATA && m.WParam == REPLY_ERROR)
        (void)DecodeProtocolText(m.CopyData.Bytes);
    return 0;
}

// An archive file with a project entry, the renderer, an empty entry and a language file.
const std::string& ArchivePath() {
    static const std::string path = [] {
        const std::string folder = GetTempFolder();
        const std::string ini = folder + "lang.ini";
        const std::string text = "[Captions]\nCAPTION_LABEL_CAPTION1=Slide|number\n";
        RR_FUZZ_CHECK(WriteWholeFile(ini, text.data(), text.size()));
        TFileArchive archive;
        RR_FUZZ_CHECK(archive.AddFileAs("project.xml", ini) && archive.AddFileAs("renderer", ini) &&
                      archive.AddFileAs("unused", "") && archive.AddFileAs("lang/custom.ini", ini));
        auto file = TFileStream::Open(folder + "show.archive", TFileStream::TMode::Create);
        RR_FUZZ_CHECK(file && archive.SaveToStream(file->get()));
        return folder + "show.archive";
    }();
    return path;
}

void Replies(int64_t width, std::span<const uint8_t> bytes) {
    const std::optional<TBitmap32> picture = DecodePictureReply(width, bytes);
    if (picture && picture->Width() > 0)
        RR_FUZZ_CHECK(int64_t(picture->Width()) * picture->Height() * 4 == int64_t(bytes.size()));
    const std::string path = DecodeProtocolPath(bytes);
    RR_FUZZ_CHECK(DecodeProtocolPath(EncodeProtocolPath(path)) == path);
    (void)DecodeRenderSettings(bytes);
    (void)DecodeSlideOrder(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TMessageLoop loop;
    static TRecordingSink sink;
    static const TScopedMessageSink quiet(sink);
    const std::string& archive = ArchivePath();
    sink.Messages.clear();
    TSmallComposer composer;
    TWindow player(loop, PlayerProc);
    {
        TFrameFeederForm form(loop, player.Handle(), composer);
        TFuzzInput input(data, size);
        while (!input.Empty()) {
            const uint8_t command = input.Take<uint8_t>();
            const int64_t dwData = input.Take<int64_t>();
            const std::span<const uint8_t> bytes = input.TakeBytes(input.Take<uint16_t>());
            switch (command % 8) {
            case 3: {
                // The server opens what the path names; only this show's archive or a missing
                // file, never a path the fuzzer makes up.
                const std::string path = dwData & 1 ? archive : archive + ".missing";
                (void)SendCopyData(form.Handle(), CMD_ARCHIVE_PATH, 1, EncodeProtocolPath(path));
                break;
            }
            case 5:
                (void)SendMessage(form.Handle(), MSG_NEXT_BITMAP,
                                  dwData & 1 ? player.Handle() : dwData, 0);
                break;
            case 6:
                Replies(dwData, bytes);
                break;
            case 7:
                form.UpdateStorage();
                break;
            default:
                (void)SendCopyData(form.Handle(), command % 8 == 4 ? command : command % 8, dwData,
                                   bytes);
                break;
            }
            RR_FUZZ_CHECK(form.GetStorage().size() <= TFrameFeederForm::KStorageLimit + 4);
        }
    }
    loop.ProcessMessages();
    return 0;
}
