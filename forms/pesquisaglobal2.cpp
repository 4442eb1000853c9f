/*
 * Lets the user pick a row from a caller's SELECT and narrow it with a search button while the
 * dialog stays open. Open writes the SQL into the query, opens it, prepares the search panel and
 * runs the modal loop; the shared LookupDialog base does most of this work. The button and the
 * base's runSearch both end in B_PesquisaClick. Key presses in the grid pass through an event
 * filter, so that Enter can accept the row.
 */
#include "pesquisaglobal2.h"

#include <db/query.h>
#include <ui/application.h>
#include <ui/dbgrid.h>
#include <ui/popupmenu.h>
#include <ui/toolbutton.h>

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace forms {

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

namespace {

// Callers choose an operator by its position counted from 1, so 4 means "="; inserting or
// reordering entries would change what their numbers select.
const QStringList operators{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : LookupDialog(QStringLiteral("F_PesquisaGlobal2"), operators, parent)
{
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setFocusPolicy(Qt::NoFocus);
    connect(B_Pesquisa, &QPushButton::clicked, this, ui::guarded([this] { B_PesquisaClick(); }));
    searchRow()->addWidget(B_Pesquisa);

    PopupMenu2->attachTo(Panel1);
    DBGrid1->installEventFilter(this);
    connect(this, &ui::Form::formShown, this, ui::guarded([this] { FormShow(); }));
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

QWidget *TF_PesquisaGlobal2::searchButton() const
{
    return B_Pesquisa;
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    // Taken before the query is opened, so it also covers an exception from the steps below. The
    // result is computed before the guard ends, while the row can still be read.
    const auto closer = closingAtEnd(Query);
    writeFrame(SQL, {});
    Query->open();
    prepareSearch(Style, DefaultField, DefaultOperator, false);
    if (showModal() != mrOk)
        return {};
    return currentValue(ResultField - 1);
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    ui::HourglassCursor hourglass;
    openFiltered();
}

void TF_PesquisaGlobal2::FormShow()
{
    // isVisibleTo(this) leaves the dialog's own visibility out of the answer, so it tells whether
    // the field itself has been hidden.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(int key)
{
    // Qt reports the main key as Key_Return and the keypad one as Key_Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        B_OK->runClick();
}

bool TF_PesquisaGlobal2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        ui::dispatch([&] { DBGrid1KeyDown(key); });
    }
    // The key press is still passed on after DBGrid1KeyDown, and the base decides whether the grid
    // gets it.
    return LookupDialog::eventFilter(watched, event);
}

} // namespace forms
