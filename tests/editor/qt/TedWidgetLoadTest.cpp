// A document loading a long line lets events through after each part; what
// those events do must not pull the widget or its editor from under the load.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/qt/TedWidget.h"
#include "text/TextTypes.h"

namespace {

// A file of one line that the loader reads in several parts.
class TLongLineFile {
public:
    explicit TLongLineFile(int parts)
        : path_(std::filesystem::temp_directory_path() /
                ("tessaly-long-line-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt")) {
        std::ofstream(path_, std::ios::binary) << std::string(static_cast<std::size_t>(parts) * 32762, 'x');
    }
    ~TLongLineFile() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

TEST(TedWidgetLoad, DeletionAskedForDuringALoadWaitsForItsEnd) {
    TTedWidget::ReportException = [](QWidget*, const std::exception& error) { ADD_FAILURE() << error.what(); };
    const TLongLineFile file(4);
    auto* widget = new TTedWidget;
    const QPointer<TTedWidget> alive(widget);
    bool askedDuringLoad = false;
    // Runs when the load lets events through after its first part.
    QMetaObject::invokeMethod(
        qApp,
        [widget, &askedDuringLoad] {
            askedDuringLoad = widget->Editor().Loading();
            widget->deleteLater();
        },
        Qt::QueuedConnection);

    const TTextReadResult result = LoadTextFile(widget->Editor(), file.Path());

    EXPECT_TRUE(askedDuringLoad) << "the queued call ran while the load was under way";
    ASSERT_TRUE(alive) << "the widget outlived its load";
    EXPECT_EQ(result.Status, TTextReadStatus::Complete);
    EXPECT_EQ(widget->Editor().CountParas(), 5) << "four parts and the empty last paragraph";
    EXPECT_EQ(widget->Editor().Store().ByteCount(), 4 * 32762 + 4 * 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive) << "the deletion happened once the load had ended";
}

} // namespace
