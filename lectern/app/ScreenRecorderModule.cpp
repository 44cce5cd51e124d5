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

// The named export of the module in the program folder, or null (logged).
void* ModuleExport(const std::string& programFolder, const char* name)
{
    const std::string path = CPath::Join(programFolder, SCREEN_RECORDER_MODULE);
    std::string error;
    const CComLibrary* module = CComLibrary::Load(path, &error);
    void* function = module != nullptr ? module->Export(name) : nullptr;
    if (function == nullptr) {
        LOG(ERROR) << "The screen recorder cannot be loaded from " << path << ": "
                   << (module == nullptr ? error : "no " + std::string(name));
    }
    return function;
}

} // namespace

std::unique_ptr<IScreenRecording> CScreenRecorderModule::Create(const std::string& programFolder,
                                                                IRecorderListener* listener)
{
    auto create = reinterpret_cast<CreateScreenRecorderFunction>(ModuleExport(programFolder, CREATE_SCREEN_RECORDER));
    if (create == nullptr)
        return std::make_unique<CUnavailableScreenRecorder>();
    return std::unique_ptr<IScreenRecording>(create(listener));
}

SFinishedRecording CScreenRecorderModule::FinishRecording(const std::string& programFolder,
                                                          const std::string& fragmentedPath,
                                                          const std::string& outputPath)
{
    SFinishedRecording result;
    auto finish = reinterpret_cast<FinishRecordingFunction>(ModuleExport(programFolder, FINISH_RECORDING));
    if (finish == nullptr) {
        result.error = "the screen recorder's module cannot be loaded";
        return result;
    }
    char error[512] = {};
    const int status = finish(fragmentedPath.c_str(), outputPath.c_str(), &result.seconds, error, sizeof(error));
    result.status = static_cast<EFinishedRecording>(status);
    result.error = error;
    return result;
}
