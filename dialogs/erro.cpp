/*
 * Turns an exception into something the user can read. Translate extracts the text and picks one
 * of two paths: text with the accounting marker runs database blocks around the inconsistencies
 * form, while other text goes to the database for a readable message shown in this dialog. The
 * dialog keeps the raw text in sMensagemTecnica so that the popup menu can copy it together with
 * the displayed message. Both paths need the "Data_Base" connection, and both may open a modal
 * window.
 */
#include "erro.h"

#include <dialogs/processarcontabilizacaoinconsistencia.h>

#include <base/error.h>
#include <db/query.h>
#include <ui/application.h>
#include <ui/clipboard.h>
#include <ui/formkeyboard.h>
#include <ui/pictures.h>
#include <ui/popupmenu.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace dialogs {

TF_Erro *F_Erro = nullptr;

namespace {

const QString accountingMarker = QStringLiteral("CTB_ONLINE");

// The dialog's background: white, with a navy band along the left edge
// behind the icon.
QPixmap backgroundPicture(const QSize &size)
{
    // The gradient runs over the same 90 pixels that the band fills, from dark navy at the left to
    // a lighter blue. The frame is drawn one pixel smaller than the picture because drawRect puts
    // its right and bottom lines at x + width and y + height: for 479 by 208 they fall on 478 and
    // 207, the last visible pixels.
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QLinearGradient band(0, 0, 90, 0);
    band.setColorAt(0, QColor(0, 0, 128));
    band.setColorAt(1, QColor(70, 100, 170));
    painter.fillRect(QRect(0, 0, 90, size.height()), band);
    painter.setPen(QColor(0, 0, 128));
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    return picture;
}

// Runs one of the accounting blocks on a query made for it.
void executeBlock(const QStringList &lines)
{
    db::Query query(QStringLiteral("Data_Base"));
    // The pieces are joined with nothing between them, so each must bring its own spacing. "BEGIN"
    // followed by "  TALVO_FIS..." works because of the two leading spaces; without them the words
    // would run together.
    query.setSql(lines.join(QString()));
    query.execSql();
}

} // namespace

TF_Erro::TF_Erro(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Relies on setFixedSize having run, since rect() supplies the full 479 by 208 area. Image1 is
    // also created first, which keeps it beneath the widgets created after it.
    Image1->setGeometry(rect());

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(21, 24, 48, 48);
    Image2->setPixmap(ui::standardPicture(style(), QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Starts at 104, clear of the 90-pixel band, and ends at 104 + 358 = 462, the same right edge
    // as the button at 380 + 82.
    Memo1->setGeometry(104, 20, 358, 136);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Selectable with the mouse, but no caret: the text cannot be edited.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette navy = Memo1->palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    navy.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(navy);
    QFont memoFont = Memo1->font();
    memoFont.setPointSize(memoFont.pointSize() + 1);
    Memo1->setFont(memoFont);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(380, 168, 82, 26);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    // Without focus on the button, a click leaves the focus in the memo.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));

    PopupMenu1 = new ui::PopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 =
        PopupMenu1->addItem(QStringLiteral("Copiarinformaestcnicas1"), QStringLiteral("Copiar informações técnicas"),
                            QKeySequence(), [this] { Copiarinformaestcnicas1Click(); });
    // Shares its handler with the OK button, so both ways of closing give the same result.
    Fechar1 = PopupMenu1->addItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"), QKeySequence(Qt::Key_Return),
                                  [this] { SpeedButton1Click(); });
    PopupMenu1->attachTo(Memo1);

    new ui::FormKeyboard(this);
    connect(this, &ui::Form::formShown, Memo1, [this] { Memo1->setFocus(Qt::ActiveWindowFocusReason); });
}

TF_Erro::~TF_Erro() = default;

void TF_Erro::showEvent(QShowEvent *event)
{
    // Painted when first shown, not at load: painting may start the GUI
    // thread pool, whose threads would outlive the unload.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(backgroundPicture(size()));
    ui::Form::showEvent(event);
}

QString TF_Erro::errorText(const std::exception &error)
{
    // The pointer form of dynamic_cast yields null for foreign exceptions instead of throwing, so
    // they fall through to what(), whose bytes are read in the local 8-bit encoding.
    if (const auto *own = dynamic_cast<const talvo::Error *>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

void TF_Erro::Translate(QObject *Sender, const std::exception &E)
{
    Q_UNUSED(Sender);
    const QString text = errorText(E);
    // The marker may stand anywhere in the text but must match in case: "CTB_ONLINE" takes the
    // accounting path, "ctb_online" does not.
    if (text.contains(accountingMarker, Qt::CaseSensitive))
        processAccountingInconsistencies();
    else
        showUserMessage(text);
}

void TF_Erro::showUserMessage(const QString &text)
{
    // Stored before the database is asked, so the raw text is kept even if the query below throws.
    sMensagemTecnica = text;
    {
        // The inner block destroys the query before showModal, so it is not held while the user
        // reads the message.
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(QStringLiteral("select talvo.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        // The error text is bound as a parameter, so quotes in it cannot break the statement.
        query.param(QStringLiteral("1")).setText(text);
        query.open();
        QString message = query.fieldByName(QStringLiteral("mensagem")).asString();
        message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        Memo1->setPlainText(message);
    }
    // An error raised while the dialog is up shows in the open dialog; a
    // second modal loop on the same window could never be ended.
    if (isModal())
        return;
    // With an available area of 1920 by 1040 at the origin, the centres are (959, 519) and (239,
    // 103), which places the window at (720, 416). With no screen the position is left alone.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    showModal();
}

void TF_Erro::processAccountingInconsistencies()
{
    // Runs outside the try below: if it throws, no form has been made and the clean-up does not
    // run.
    executeBlock({QStringLiteral("BEGIN"),
                  QStringLiteral("  TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
                  QStringLiteral("END;")});

    ui::Application &application = ui::Application::instance();
    const auto releaseAndClear = [&application] {
        application.release(F_ProcessarContabilizacaoInconsistencia);
        executeBlock({QStringLiteral("BEGIN"),
                      QStringLiteral("  TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
                      QStringLiteral("  DELETE TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO;"), QStringLiteral("END;")});
    };
    try {
        // Cleared first so that, if building the form throws, the clean-up does not act on a
        // pointer left from an earlier run.
        F_ProcessarContabilizacaoInconsistencia = nullptr;
        auto *form = new TF_ProcessarContabilizacaoInconsistencia;
        application.createForm(form);
        F_ProcessarContabilizacaoInconsistencia = form;
        // The form's constructor has already opened this query; closing and opening it reads the
        // rows again. With no rows the form is not shown, but the clean-up still follows.
        form->Q_Inconsistencia->close();
        form->Q_Inconsistencia->open();
        if (form->Q_Inconsistencia->recordCount() > 0)
            form->showModal();
    } catch (...) {
        // The form goes and the inconsistencies are cleared also on failure;
        // a failing clear replaces the first error.
        releaseAndClear();
        throw;
    }
    // Kept outside the try, so an error raised here does not reach the catch block and start the
    // clean-up a second time.
    releaseAndClear();
}

void TF_Erro::SpeedButton1Click()
{
    setModalResult(mrOk);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    // Undoes the line-ending change made for display. The technical text is copied with whatever
    // line endings it came with.
    const QString displayed = Memo1->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), displayed, QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    // The last line gets an ending too. A displayed "A\nB" with technical text "X" gives six
    // lines: heading, A, B, a blank line, heading, X.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    ui::Clipboard::setAsText(text);
}

} // namespace dialogs
