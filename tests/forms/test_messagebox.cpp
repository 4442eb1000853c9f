/*
 * Opens the real message box through ui::showMessage and inspects it while it is on the screen.
 * showInRealBox does the work: a ModalHelper callback finds the label, copies what the tests need
 * into a ShownBox, clicks the text and then OK. The tests judge that copy, because the box is gone
 * by the time showMessage returns.
 */
#include <support/modalhelper.h>

#include <ui/messageservice.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using talvo::test::ModalHelper;

namespace {

// Counts the addresses handed to the desktop's opener.
class UrlOpener : public QObject
{
    Q_OBJECT
public:
    UrlOpener()
    {
        // Qt keeps these handlers for the whole process, so they catch an opening from any widget
        // while this object lives.
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlOpener() override
    {
        // Without this, later openings of these schemes would no longer reach the desktop.
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

struct ShownBox {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QSize size;
    QRect okButton;
    // Stays -1 when the box has no scroll area, which tells that apart from 0, an area with
    // nothing to scroll.
    int scrollRange = -1;
    bool wordsFit = false; ///< no word wider than the label showing it
};

// Shows `text` in the real message box, clicks where the label showing it
// starts, then OK.
ShownBox showInRealBox(const QString &text)
{
    ShownBox shown;
    // Set up before showMessage, which does not return until the box is answered.
    ModalHelper helper([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        QLabel *label = nullptr;
        // The box may hold other labels, such as its icon, so the label is recognised by its exact
        // text.
        for (QLabel *candidate : box->findChildren<QLabel *>()) {
            if (candidate->isVisible() && candidate->text() == text)
                label = candidate;
        }
        ASSERT_NE(label, nullptr);
        shown.text = label->text();
        shown.format = label->textFormat();
        shown.size = box->frameGeometry().size();
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        // Relative to the box's own top left corner, not to the screen.
        shown.okButton = QRect(ok->mapTo(box, QPoint(0, 0)), ok->size());
        shown.wordsFit = true;
        for (const QString &word : text.split(u' '))
            shown.wordsFit = shown.wordsFit && label->fontMetrics().horizontalAdvance(word) <= label->width();
        if (auto *scroll = box->findChild<QScrollArea *>())
            shown.scrollRange = scroll->verticalScrollBar()->maximum();
        // Eight pixels in and half a line down lands on the first word, where a link would sit if
        // the text were taken as rich text.
        const QPoint start = label->contentsRect().topLeft() + QPoint(8, label->fontMetrics().height() / 2);
        QTest::mouseClick(label, Qt::LeftButton, {}, start);
        // Comes last, since it closes the box and ends showMessage.
        ok->click();
    });
    EXPECT_EQ(ui::showMessage(ui::MessageKind::Warning, text), ui::MessageButton::Ok);
    // Without this check, a callback that never ran would leave the defaults in `shown`.
    EXPECT_TRUE(helper.fired());
    return shown;
}

TEST(MessageBoxTest, TextShowsAsTypedAndNothingOpensOnAClick)
{
    UrlOpener opener;
    // Starts with a link so that the helper's click hits it; the %1 must come through unreplaced.
    const QString text = QStringLiteral("<a href=\"https://exemplo.invalid/\">Responsável Fulano de Tal</a> <b>%1</b> "
                                        "<img src=\"file:///etc/passwd\">");
    const ShownBox shown = showInRealBox(text);
    EXPECT_EQ(shown.text, text);
    EXPECT_EQ(shown.format, Qt::PlainText);
    EXPECT_TRUE(opener.opened.isEmpty()) << opener.opened.value(0).toString().toStdString();
}

// A short text needs no scrolling; a long one scrolls inside a box that fits
// on the screen, OK included.
TEST(MessageBoxTest, LongTextScrollsInsideABoxThatFitsOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const ShownBox brief = showInRealBox(QStringLiteral("Processamento Concluído!"));
    EXPECT_EQ(brief.scrollRange, 0);
    EXPECT_TRUE(brief.wordsFit);

    // A folder path wider than the width lines wrap at widens the box.
    const ShownBox path = showInRealBox(QStringLiteral("Arquivo gerado em /home/usuario/documentos/declaracoes/"
                                                       "dirf/2024/empresa-matriz/retificadora/DIRF2024.txt"));
    EXPECT_EQ(path.scrollRange, 0);
    EXPECT_TRUE(path.wordsFit);
    EXPECT_LE(path.size.width(), screen.width());

    QString longText;
    // Adds numbered lines until the text has at least 102400 characters, far more than a screen
    // shows.
    for (int line = 0; longText.size() < 100 * 1024; ++line)
        longText += QStringLiteral("Linha %1 de um texto longo que não cabe na tela.\n").arg(line);
    const ShownBox lengthy = showInRealBox(longText);
    EXPECT_EQ(lengthy.text, longText);
    EXPECT_LE(lengthy.size.height(), screen.height());
    EXPECT_LE(lengthy.size.width(), screen.width());
    EXPECT_LE(lengthy.okButton.bottom(), screen.height());
    EXPECT_GT(lengthy.scrollRange, 0);
}

} // namespace

#include "test_messagebox.moc"
