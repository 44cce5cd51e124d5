#pragma once

// The main window with fake devices, a fake recorder control and a fake
// media settings dialog, and the fixture that opens it: shared by the device
// area's tests offscreen and on the X server.
#include "lectern/app/LecternDlg.h"

#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/RecordingState.h"
#include "skin/MarkupStatic.h"

#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAnswerer final : public IMessageBoxAnswerer
{
public:
    int Answer(const MessageBoxQuestion& question) override
    {
        m_asked.push_back(question.caption + "|" + question.text);
        return IDOK;
    }
    std::vector<std::string> m_asked;
};

// A status text that remembers what it was told to show.
class CWatchedStatic final : public CMarkupStatic
{
public:
    void SetMarkupText(const std::string& text) override
    {
        m_shown = text;
        CMarkupStatic::SetMarkupText(text);
    }
    std::string m_shown;
};

// The main window with fake devices, a fake recorder control and a fake
// media settings dialog; what they are asked goes into the journal.
class CDeviceAreaDlg final : public CLecternDlg
{
public:
    int CheckForUpdate() override { return 0; }
    CaptureDeviceNames m_devices;
    std::vector<std::string> m_journal;
    long m_level = 0;
    long m_previewResult = 0;
    // Runs while the media settings dialog "is open"; its answer.
    std::function<INT_PTR(CMediaSettingDlg&)> m_media = [](CMediaSettingDlg&) { return IDCANCEL; };

    int Count(const std::string& entry) const
    {
        return static_cast<int>(std::count(m_journal.begin(), m_journal.end(), entry));
    }
    using CLecternDlg::CheckMediaStatus;
    using CLecternDlg::RecordPreview;

protected:
    bool StartDeviceMonitor() override { return false; }
    void SaveSettings() override {}
    void CreateComponentControls() override {}
    CaptureDeviceNames ListCaptureDevices() override
    {
        m_journal.push_back("list");
        return m_devices;
    }
    INT_PTR RunMediaSettingDlg(CMediaSettingDlg& dialog) override
    {
        m_journal.push_back("media");
        return m_media(dialog);
    }
    long RestartPreview() override
    {
        m_journal.push_back("preview " + g_VideoDev + "|" + g_AudioDev);
        return m_previewResult;
    }
    long ReadAudioLevel() override { return m_level; }
    int RecordStop(int error) override
    {
        m_journal.push_back("stop " + std::to_string(error));
        return 1;
    }
};

class DeviceAreaTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        CLecternDlg::RegisterTemplate();
        m_previous = SetMessageBoxAnswerer(m_answerer);
        g_VideoDev = "Virtual Camera";
        g_AudioDev = "Virtual Microphone";
        g_state = RS_IDLE;
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(m_previous);
        g_VideoDev.clear();
        g_AudioDev.clear();
        g_state = RS_IDLE;
        CGuiTest::TearDown();
    }
    // Opens the window as the modal loop would, with watched status texts.
    void Open(CDeviceAreaDlg& dialog)
    {
        dialog.m_devices = {{"Virtual Camera", "USB Camera"}, {"Virtual Microphone"}};
        ASSERT_TRUE(dialog.Create(CLecternDlg::IDD));
        dialog.ShowWindow(SW_SHOW);
        // The posted after-init step (the preview) runs now, once.
        dialog.SendMessage(WM_AFTER_INIT, 0, 0);
        for (auto* status : {&dialog.m_pCameraStatus, &dialog.m_pMicStatus}) {
            CRect rect;
            (*status)->GetWindowRect(&rect);
            dialog.ScreenToClient(&rect);
            auto watched = std::make_unique<CWatchedStatic>();
            ASSERT_TRUE(watched->Create("", WS_CHILD | WS_VISIBLE, rect, &dialog, 0xFFFF));
            *status = std::move(watched);
        }
        dialog.m_journal.clear();
    }
    static std::string Shown(const std::unique_ptr<CMarkupStatic>& status)
    {
        const std::string& text = static_cast<CWatchedStatic&>(*status).m_shown;
        if (text.find(CLecternDlg::DEVICE_PRESENT) != std::string::npos)
            return CLecternDlg::DEVICE_PRESENT;
        if (text.find(CLecternDlg::DEVICE_MISSING) != std::string::npos)
            return CLecternDlg::DEVICE_MISSING;
        return text;
    }

    CTempTree m_tree;
    CScopedEnv m_data{"XDG_DATA_HOME", m_tree.PathOf("")};
    CScopedEnv m_display{"DISPLAY"};
    bool m_displayUnset = ::unsetenv("DISPLAY") == 0;
    CScopedEnv m_noCloud{"TAVRO_CLOUD_API", ""};
    CScopedEnv m_noUpdate{"TAVRO_UPDATE_SITE", ""};
    std::shared_ptr<CAnswerer> m_answerer = std::make_shared<CAnswerer>();
    std::shared_ptr<IMessageBoxAnswerer> m_previous;
};
