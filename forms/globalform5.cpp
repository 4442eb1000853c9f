#include "globalform5.h"

#include <ui/dbgrid.h>
#include <ui/formkeyboard.h>
#include <ui/toolbar.h>

#include <QFrame>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace forms {

namespace {

QFrame *whitePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFixedSize(398, 210);
    // The 8-point face the forms' column widths and tool bars are laid out for.
    QFont face = font();
    face.setPointSize(8);
    setFont(face);

    // The strip at the top, the client area taking the rest of the form.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    m_clientLayout = new QVBoxLayout(client);
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout->setSpacing(0);

    // The tool-bar strip: a top margin, the buttons, and a bottom line.
    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    auto *strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);

    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    strip->addWidget(Panel_TopToolBar);

    ToolBar1 = new ui::ToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(30);
    ToolBar1->setButtonSize(QSize(70, 26));
    // A picture above its caption does not fit 26 high.
    ToolBar1->setButtonStyle(Qt::ToolButtonTextBesideIcon);
    strip->addWidget(ToolBar1);

    Panel_Separator_1 = whitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(1);
    ToolBar1->addControl(Panel_Separator_1);

    strip->addStretch();
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);
    strip->addWidget(Bevel_Panel);

    frame->addWidget(Panel_ToolBar);
    frame->addWidget(client, 1);
}

TF_Global_Form5::~TF_Global_Form5() = default;

void TF_Global_Form5::makeSizeable()
{
    const QSize size = this->size();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(size);
}

void TF_Global_Form5::showEvent(QShowEvent *event)
{
    // Centred on the screen when first shown, at the size the descendant set.
    if (!m_centred) {
        m_centred = true;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // Tab moves to the next field from a multi-line edit too, as from every
    // other control; descendants add their memos after this class's
    // constructor, so they are set up here.
    for (QPlainTextEdit *memo : findChildren<QPlainTextEdit *>())
        memo->setTabChangesFocus(true);
    for (QTextEdit *memo : findChildren<QTextEdit *>())
        memo->setTabChangesFocus(true);
    ui::Form::showEvent(event);
}

void TF_Global_Form5::moveOnEnter(QChar &Key, QWidget *control, bool controlKeepsEnter)
{
    if (auto *grid = qobject_cast<ui::DBGrid *>(control)) {
        const int next = grid->selectedIndex() + 1;
        grid->setSelectedIndex(next < grid->columnCount() ? next : 0);
        return;
    }
    if (controlKeepsEnter)
        return;
    Key = QChar();
    ui::FormKeyboard::selectNext(this);
}

} // namespace forms
