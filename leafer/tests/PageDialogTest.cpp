#include "leafer/app/PageDialog.h"

#include "framework/window/FileChooser.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <chrono>
#include <functional>

namespace {

// Acts on the page dialog once it is shown; a watchdog rejects it if the
// test's action never finds it, so the test fails instead of hanging.
class DialogDriver
{
public:
    explicit DialogDriver(std::function<void(QFileDialog&)> action) : m_action(std::move(action))
    {
        QTimer::singleShot(10, [this] { Poll(); });
    }
    bool Found() const { return m_found; }
    QString Filter;
    QString Selected;

private:
    void Poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible())
                continue;
            m_found = true;
            Filter = dialog->nameFilters().join(";");
            Selected = dialog->selectedFiles().value(0);
            m_action(*dialog);
            return;
        }
        if (++m_polls < 500)
            QTimer::singleShot(10, [this] { Poll(); });
    }

    std::function<void(QFileDialog&)> m_action;
    bool m_found = false;
    int m_polls = 0;
};

class PageDialogTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "leafer_dialog_tests";
        static char* argv[] = {name, nullptr};
        s_application = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete s_application;
        s_application = nullptr;
    }
    static QApplication* s_application;
    CTempTree m_tree;
};
QApplication* PageDialogTest::s_application = nullptr;

TEST_F(PageDialogTest, ChosenPageIsReturnedWithItsFullPath)
{
    m_tree.WriteFile("course/index.htm", "x");
    m_tree.WriteFile("course/other.html", "y");
    const std::string chosen = m_tree.PathOf("course/other.html");
    DialogDriver driver([&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(chosen));
        QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
    });
    EXPECT_EQ(chosen, CPageDialog::AskForPage(m_tree.PathOf("course")));
    EXPECT_TRUE(driver.Found());
    EXPECT_EQ("*.htm *.html", driver.Filter.toStdString());
    EXPECT_EQ(m_tree.PathOf("course/index.htm"), driver.Selected.toStdString());
}

TEST_F(PageDialogTest, CancelMeansNoPage)
{
    DialogDriver driver([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ("", CPageDialog::AskForPage(m_tree.Root()));
    EXPECT_TRUE(driver.Found());
}

// The viewer asks through the layer's file chooser, so a test (or another
// desktop's dialog) can stand in for Qt's dialog: what the stand-in answers
// is what the viewer serves.
class CAnsweringChooser : public IFileChooserPresenter
{
public:
    explicit CAnsweringChooser(std::string answer) : m_answer(std::move(answer)) {}
    BOOL ChooseOpenFile(OpenFileName& request) override
    {
        Asked.push_back(request);
        if (m_answer.empty())
            return FALSE;
        request.FileName = m_answer;
        return TRUE;
    }
    std::vector<OpenFileName> Asked;

private:
    std::string m_answer;
};

TEST_F(PageDialogTest, AStandInChooserAnswersInsteadOfTheDialog)
{
    for (const std::string answer : {"/srv/courses/math/index.htm", ""}) {
        auto chooser = std::make_shared<CAnsweringChooser>(answer);
        const std::shared_ptr<IFileChooserPresenter> previous = SetFileChooserPresenter(chooser);
        const std::string page = CPageDialog::AskForPage("/srv/courses");
        EXPECT_EQ(SetFileChooserPresenter(previous), chooser);

        EXPECT_EQ(page, answer);
        ASSERT_EQ(chooser->Asked.size(), 1u);
        const OpenFileName& asked = chooser->Asked.front();
        EXPECT_EQ(asked.InitialFolder, "/srv/courses");
        EXPECT_EQ(asked.FileName, "index.htm");
        EXPECT_EQ(asked.Filter, "*.htm;*.html");
        EXPECT_EQ(asked.DefaultExtension, "htm");
        EXPECT_EQ(asked.Flags & OFN_FILEMUSTEXIST, OFN_FILEMUSTEXIST) << "only an existing page can be served";
        EXPECT_EQ(asked.Owner, nullptr);
    }
    // The default is back: Qt's dialog shows again.
    DialogDriver driver([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ("", CPageDialog::AskForPage(m_tree.Root()));
    EXPECT_TRUE(driver.Found());
}

} // namespace
