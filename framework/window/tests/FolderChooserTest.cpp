#include "framework/window/FolderChooser.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include "tests/support/TempTree.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

class CFolderChooserTest : public CGuiTest
{
};

class CAnsweringChooser : public IFolderChooser
{
public:
    std::optional<std::string> ChooseFolder(CWnd* owner, const std::string& title,
                                            const std::string& startFolder) override
    {
        m_owner = owner;
        m_title = title;
        m_start = startFolder;
        return m_answer;
    }
    CWnd* m_owner = nullptr;
    std::string m_title;
    std::string m_start;
    std::optional<std::string> m_answer;
};

TEST_F(CFolderChooserTest, TheInstalledChooserIsAskedAndItsAnswerReturned)
{
    auto chooser = std::make_shared<CAnsweringChooser>();
    chooser->m_answer = "/home/u/课程";
    const auto previous = SetFolderChooser(chooser);
    CProbeWnd owner;
    ASSERT_TRUE(owner.CreateTop(0, 0, 50, 50));
    EXPECT_EQ(BrowseForFolder(&owner, "请选择文件夹", "/tmp/"), std::optional<std::string>("/home/u/课程"));
    EXPECT_EQ(chooser->m_owner, &owner);
    EXPECT_EQ(chooser->m_title, "请选择文件夹");
    EXPECT_EQ(chooser->m_start, "/tmp/");
    chooser->m_answer.reset();
    EXPECT_FALSE(BrowseForFolder(&owner, "t", "/"));
    SetFolderChooser(previous);
}

TEST_F(CFolderChooserTest, TheRealDialogCancelledReturnsNothing)
{
    SetFolderChooser(nullptr);
    CTempTree tree;
    CProbeWnd owner;
    ASSERT_TRUE(owner.CreateTop(0, 0, 50, 50));
    bool seen = false;
    QString title;
    // Cancel the dialog once it runs.
    std::function<void()> cancel = [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QTimer::singleShot(20, cancel);
            return;
        }
        seen = true;
        title = dialog->windowTitle();
        dialog->reject();
    };
    QTimer::singleShot(20, cancel);
    EXPECT_FALSE(BrowseForFolder(&owner, "请选择文件夹", tree.Root()));
    EXPECT_TRUE(seen);
    EXPECT_EQ(title.toStdString(), "请选择文件夹");
}

} // namespace
