/*
 * Shows a report in a maximized modal window with page buttons, a page box, a zoom list and a
 * popup menu. Execute lends the caller's report to the viewer while the dialog runs; focus
 * entering the page box generates it, once per showing. The controls pass their commands to the
 * viewer, and its signals bring the page number and status text back. The page box also takes the
 * keys that scroll and turn pages, so the focus returns to it after a zoom choice.
 */
#include "preview.h"

#include <forms/numedit.h>

#include <base/error.h>
#include <base/finally.h>
#include <base/formatsettings.h>
#include <report/report.h>
#include <report/viewer.h>
#include <ui/application.h>
#include <ui/formkeyboard.h>
#include <ui/pictures.h>
#include <ui/popupmenu.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace forms {

// Turns null by itself when the form is destroyed, so it can be tested before use.
QPointer<TF_Preview> F_Preview;

namespace {

using report::Viewer;

// What each entry of the zoom list does to the viewer: a zoom setting, or a
// fixed percentage.
struct ZoomChoice {
    const char16_t *text;
    Viewer::ZoomSetting setting;
    // Read when setting is Percentage; the two fitting modes leave it at 0.
    int percent;
};

// The order is that of the list box. Index 0 has to stay the page width, which is both the
// viewer's initial setting and the entry FormShow selects. The texts must differ from one another,
// since a choice is found by its text; "Tamanho Normal" and "100%" have the same effect.
const ZoomChoice kZoomChoices[] = {
    {u"Largura da Página", Viewer::ZoomSetting::PageWidth, 0},
    {u"Página Inteira", Viewer::ZoomSetting::WholePage, 0},
    {u"Tamanho Normal", Viewer::ZoomSetting::Percentage, 100},
    {u"10%", Viewer::ZoomSetting::Percentage, 10},
    {u"25%", Viewer::ZoomSetting::Percentage, 25},
    {u"50%", Viewer::ZoomSetting::Percentage, 50},
    {u"75%", Viewer::ZoomSetting::Percentage, 75},
    {u"100%", Viewer::ZoomSetting::Percentage, 100},
    {u"150%", Viewer::ZoomSetting::Percentage, 150},
};

// Limits the comparison to the real shift keys, so a key from the numeric keypad, which carries a
// modifier flag of its own, is treated like the main one.
constexpr Qt::KeyboardModifiers kShiftState =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The number as the platform's float-to-text writes it: general format,
// 15 significant digits, the library's decimal separator (as the page box
// shows it), no grouping.
QString floatToStr(double value)
{
    // A copy, so the library's shared locale keeps its grouping. With grouping, 1234 could come
    // out as "1.234", which strToInt refuses.
    QLocale locale = talvo::formatSettings().displayLocale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

int strToInt(const QString &text)
{
    bool ok = false;
    // Refuses an empty text, a fraction and a number outside the int range: "12" gives 12, while
    // "2,5" and "3000000000" throw.
    const int number = text.toInt(&ok);
    if (!ok)
        throw talvo::Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return number;
}

ui::ToolButton *speedButton(QWidget *parent, const QString &name, const QString &hint, QStyle::StandardPixmap picture)
{
    auto *button = new ui::ToolButton(parent);
    button->setObjectName(name);
    button->setHint(hint);
    button->setPicture(ui::standardPicture(parent->style(), picture));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(24, 24);
    return button;
}

QGroupBox *group(QWidget *parent, const QString &name, const QString &title)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 0, 6, 2);
    layout->setSpacing(2);
    return box;
}

} // namespace

TF_Preview::TF_Preview(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    resize(800, 600);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The viewer takes no focus, so the page box created after it is the
    // first control to get the focus when the form opens.
    ppViewer1 = new Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setDeadSpace(30);
    ppViewer1->setZoomPercentage(100);
    // Set last, so that the page width and not the percentage above is the zoom at opening.
    ppViewer1->setZoomSetting(Viewer::ZoomSetting::PageWidth);

    createToolBar();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    auto *statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setTextFormat(Qt::PlainText);
    statusLayout->addWidget(L_Status);

    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(Panel1);

    PopupMenu1 = new ui::PopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                                   QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Imprime1Click(); });
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = PopupMenu1->addItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                                       QKeySequence(Qt::CTRL | Qt::Key_G), [this] { Irparapgina1Click(); });
    Zoom1 = PopupMenu1->addItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                                [this] { Zoom1Click(); });
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
                                [this] { Sair1Click(); });
    PopupMenu1->attachTo(this);
    m_keyboard = new ui::FormKeyboard(this);

    connect(this, &ui::Form::formShown, this, ui::guarded([this] { FormShow(); }));
    connect(ppViewer1, &Viewer::pageChanged, this, ui::guarded([this] { ppViewer1PageChange(); }));
    connect(ppViewer1, &Viewer::statusChanged, this, ui::guarded([this] { ppViewer1StatusChange(); }));
    // activated reports a choice by the user and not setCurrentIndex, so the reset in FormShow
    // changes neither zoom nor focus.
    connect(DolvexComboBox1, &QComboBox::activated, this, ui::guarded([this] { DolvexComboBox1Change(); }));
    NumEdit1->setOnEnter([this] { ui::dispatch([this] { NumEdit1Enter(); }); });
    NumEdit1->setOnExit([this] { ui::dispatch([this] { NumEdit1Exit(); }); });
    NumEdit1->setOnKeyDown(
        [this](int &key, Qt::KeyboardModifiers shift) { ui::dispatch([&] { NumEdit1KeyDown(key, shift); }); });
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::createToolBar()
{
    ToolBar1 = new ui::ToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setButtonSize(QSize(60, 50));

    B_Sair = new ui::ToolButton(ToolBar1);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setCaption(QStringLiteral("&Sair"));
    B_Sair->setHint(QStringLiteral("Fechar a janela"));
    B_Sair->setPicture(ui::standardPicture(style(), QStyle::SP_DialogCloseButton));
    B_Sair->setIconSize(QSize(24, 24));
    B_Sair->setOnClick([this] { B_SairClick(); });
    ToolBar1->addButton(B_Sair);

    B_Imprime = new ui::ToolButton(ToolBar1);
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    B_Imprime->setCaption(QStringLiteral("&Imprime"));
    B_Imprime->setHint(QStringLiteral("Imprimir o relatório"));
    B_Imprime->setPicture(ui::printerPicture());
    B_Imprime->setIconSize(QSize(24, 24));
    B_Imprime->setOnClick([this] { B_ImprimeClick(); });
    ToolBar1->addButton(B_Imprime);

    ToolButton7 = ToolBar1->addDivider(QStringLiteral("ToolButton7"));

    Panel2 = group(ToolBar1, QStringLiteral("Panel2"), QStringLiteral("Paginação"));
    SpeedButton3 = speedButton(Panel2, QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                               QStyle::SP_MediaSkipBackward);
    SpeedButton4 = speedButton(Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                               QStyle::SP_MediaSeekBackward);
    NumEdit1 = new forms::TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setFixedWidth(60);
    SpeedButton5 = speedButton(Panel2, QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                               QStyle::SP_MediaSeekForward);
    SpeedButton6 = speedButton(Panel2, QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                               QStyle::SP_MediaSkipForward);
    SpeedButton3->setOnClick([this] { SpeedButton3Click(); });
    SpeedButton4->setOnClick([this] { SpeedButton4Click(); });
    SpeedButton5->setOnClick([this] { SpeedButton5Click(); });
    SpeedButton6->setOnClick([this] { SpeedButton6Click(); });
    // This order is the order on screen: first, previous, page box, next, last. The casts give the
    // list one element type.
    for (QWidget *control :
         {static_cast<QWidget *>(SpeedButton3), static_cast<QWidget *>(SpeedButton4), static_cast<QWidget *>(NumEdit1),
          static_cast<QWidget *>(SpeedButton5), static_cast<QWidget *>(SpeedButton6)})
        Panel2->layout()->addWidget(control);
    ToolBar1->addControl(Panel2);

    Panel3 = group(ToolBar1, QStringLiteral("Panel3"), QStringLiteral("Zoom"));
    DolvexComboBox1 = new QComboBox(Panel3);
    DolvexComboBox1->setObjectName(QStringLiteral("DolvexComboBox1"));
    DolvexComboBox1->setToolTip(QStringLiteral("Zoom"));
    DolvexComboBox1->setEditable(false);
    DolvexComboBox1->setMaxVisibleItems(int(std::size(kZoomChoices)));
    for (const ZoomChoice &choice : kZoomChoices)
        DolvexComboBox1->addItem(QString::fromUtf16(choice.text));
    DolvexComboBox1->setMinimumWidth(140);
    Panel3->layout()->addWidget(DolvexComboBox1);
    ToolBar1->addControl(Panel3);
}

void TF_Preview::Execute(report::Report &Report)
{
    // The viewer gets a pointer, so the caller's report has to live until Execute returns.
    ppViewer1->setReport(&Report);
    // The form does not own the report: it is not kept past the preview.
    QPointer<TF_Preview> self(this);
    // Runs on a normal return and on an exception alike. The form may be gone after showModal, so
    // the guarded pointer is captured by value and tested.
    const auto unbind = talvo::finally([self] {
        if (self)
            self->ppViewer1->setReport(nullptr);
    });
    setWindowState(windowState() | Qt::WindowMaximized);
    showModal();
}

void TF_Preview::FormShow()
{
    // A new showing may bring another report, so the page box has to generate again.
    Executed = false;
    DolvexComboBox1->setCurrentIndex(0);
}

void TF_Preview::NumEdit1Enter()
{
    // Coming back to the page box, for instance after a zoom choice, must not generate the report
    // a second time.
    if (Executed)
        return;
    const ui::HourglassCursor hourglass;
    ppViewer1->generate();
    // Set after generate, so an exception there leaves it false and the next entry tries again.
    Executed = true;
}

void TF_Preview::NumEdit1Exit()
{
    // Going through text gives a checked conversion: 12 becomes "12" and then page 12, while a
    // value too large for an int throws.
    ppViewer1->gotoPage(strToInt(floatToStr(NumEdit1->value())));
}

void TF_Preview::NumEdit1KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    QScrollBar *v = ppViewer1->verticalScrollBar();
    QScrollBar *h = ppViewer1->horizontalScrollBar();
    // Taken before any page change; PageUp reads maximum() again because the new page may have
    // another height.
    const int bottom = v->maximum();
    // Ctrl has to be the sole modifier: Ctrl+End jumps to the last page, Ctrl+Shift+End scrolls
    // like End.
    const bool onlyCtrl = (Shift & kShiftState) == Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        break;
    case Qt::Key_PageUp:
        // At the top the key turns to the previous page and shows its bottom, so reading backwards
        // goes on without a gap. When a page fits the window, value and maximum are both 0 and the
        // paging keys turn the page at once.
        if (v->value() == 0) {
            ppViewer1->priorPage();
            v->setValue(v->maximum());
        } else {
            // Ten single steps; with a step of 20 that is 200. setValue clamps to the range, so
            // from 150 the bar ends at 0 and the next press turns the page.
            v->setValue(v->value() - 10 * v->singleStep());
        }
        break;
    case Qt::Key_PageDown:
        if (v->value() == bottom) {
            ppViewer1->nextPage();
            v->setValue(0);
        } else {
            v->setValue(v->value() + 10 * v->singleStep());
        }
        break;
    case Qt::Key_End:
        if (onlyCtrl)
            ppViewer1->lastPage();
        else
            v->setValue(bottom);
        break;
    case Qt::Key_Home:
        if (onlyCtrl)
            ppViewer1->firstPage();
        else
            v->setValue(0);
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        break;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        break;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::ppViewer1PageChange()
{
    // Keeps the box in step with the viewer, whose page can change by button or key as well as by
    // the box.
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange()
{
    L_Status->setText(ppViewer1->status());
}

void TF_Preview::DolvexComboBox1Change()
{
    const QString text = DolvexComboBox1->currentText();
    for (const ZoomChoice &choice : kZoomChoices) {
        if (text != QString::fromUtf16(choice.text))
            continue;
        // "50%" leads to setZoomPercentage(50), "Página Inteira" to setZoomSetting(WholePage).
        if (choice.setting == Viewer::ZoomSetting::Percentage)
            ppViewer1->setZoomPercentage(choice.percent);
        else
            ppViewer1->setZoomSetting(choice.setting);
        break;
    }
    // Gives the arrow and paging keys back to the page; in the combo box they would change the
    // zoom choice.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::SpeedButton3Click()
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click()
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click()
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click()
{
    ppViewer1->lastPage();
}

void TF_Preview::B_ImprimeClick()
{
    ppViewer1->print();
}

void TF_Preview::B_SairClick()
{
    close();
}

void TF_Preview::Imprime1Click()
{
    // Goes through the button, so menu and toolbar share one path.
    B_Imprime->runClick();
}

void TF_Preview::Sair1Click()
{
    B_Sair->runClick();
}

void TF_Preview::Irparapgina1Click()
{
    // The focus also triggers NumEdit1Enter, which generates the report if that has not happened
    // in this showing.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::Zoom1Click()
{
    DolvexComboBox1->setFocus(Qt::OtherFocusReason);
}

} // namespace forms
