#include "lectern/app/ScreenRecorderModule.h"

#include "lectern/recording/ScreenRecorderExports.h"

#include "framework/com/ComLibrary.h"
#include "framework/system/Path.h"

#include <glog/logging.h>

namespace {

// Stands in for the recorder when its module is missing: nothing starts.
class CUnavailableScreenRecorder final : public IScreenRecording
{
public:
    void SetOutputFile(const std::string&) override {}
    void SetImageDir(const std::string&) override {}
    void SetTitle(const std::string&) override {}
    void SetSlideIdBase(const std::string&) override {}
    int Start() override { return 1; }
    int Pause() override { return 2; }
    int Resume() override { return 2; }
    int Stop() override { return 2; }
    int AddPresentationSlides(const SlideEntry&) override { return 3; }
};

} // namespace

std::unique_ptr<IScreenRecording> CScreenRecorderModule::Create(const std::string& programFolder,
                                                                IRecorderListener* listener)
{
    const std::string path = CPath::Join(programFolder, SCREEN_RECORDER_MODULE);
    std::string error;
    const CComLibrary* module = CComLibrary::Load(path, &error);
    auto create = module != nullptr
                      ? reinterpret_cast<CreateScreenRecorderFunction>(module->Export(CREATE_SCREEN_RECORDER))
                      : nullptr;
    if (create == nullptr) {
        LOG(ERROR) << "The screen recorder cannot be loaded from " << path << ": "
                   << (module == nullptr ? error : "no " + std::string(CREATE_SCREEN_RECORDER));
        return std::make_unique<CUnavailableScreenRecorder>();
    }
    return std::unique_ptr<IScreenRecording>(create(listener));
}
