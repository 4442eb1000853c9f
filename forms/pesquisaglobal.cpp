/*
 * Shows a modal lookup over a query whose SQL the caller has set, and hands back the row the user
 * accepts. Each showing reopens the query, first binding a LIKE pattern when word search is on; a
 * search rebinds the pattern and reopens it. The current row is copied out before the query is
 * closed. A click on a column title takes another path: the SQL is split into tokens, its outer
 * ORDER BY is replaced and the query is reopened, with the old SQL as the fallback. The tokens
 * keep words inside literals, comments and subqueries from being taken for clauses.
 */
#include "pesquisaglobal.h"

#include <forms/lookupdialog.h>
#include <forms/lookupsql.h>

#include <base/error.h>
#include <base/finally.h>
#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/formkeyboard.h>
#include <ui/messageservice.h>
#include <ui/popupmenu.h>
#include <ui/toolbar.h>
#include <ui/toolbutton.h>

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace forms {

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

namespace {

// Must equal the parameter name in the caller's SQL, since setPattern looks it up by this name.
const QString searchParameter = QStringLiteral("WordSearch");

// Qt makes radio buttons with the same parent exclusive, so giving all modes one parent is what
// makes them a single choice.
QRadioButton *mode(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    option->setToolTip(hint);
    return option;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    makeSizeable();
    resize(620, 400);

    B_OK = lookupToolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), QStyle::SP_DialogOkButton);
    B_OK->setOnClick([this] { B_OKClick(); });
    B_Cancela = lookupToolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                 QStyle::SP_DialogCancelButton);
    B_Cancela->setOnClick([this] { B_CancelaClick(); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 4, 6, 4);
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    // Without a focus policy, a click on the button leaves the caret in the search field.
    B_Pesquisa->setFocusPolicy(Qt::NoFocus);
    connect(B_Pesquisa, &QPushButton::clicked, this, ui::guarded([this] { B_PesquisaClick(); }));
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioButton1 = mode(Panel1, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
                        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton2 = mode(Panel1, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
                        QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = mode(Panel1, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
                        QStringLiteral("Considera o final do campo para executar a pesquisa"));
    // The mode in force until the user picks another; the choice then stays for later showings,
    // because FormShow clears the text but not the mode.
    RadioButton1->setChecked(true);
    row->addWidget(B_Pesquisa);
    row->addWidget(Word_Search, 1);
    row->addWidget(Label1);
    row->addWidget(RadioButton1);
    row->addWidget(RadioButton2);
    row->addWidget(RadioButton3);
    clientLayout()->addWidget(Panel1);

    std::tie(Query, DataSource1, DBGrid1) = makeLookupGrid(
        this, clientLayout(), [this] { DBGrid1DblClick(); },
        [this](ui::DBGridColumn &column) { DBGrid1TitleClick(column); });

    std::tie(PopupMenu1, Pesquisar1, OK1, Cancela1) = makeLookupMenu(
        this, [this] { Pesquisar1Click(); }, [this] { OK1Click(); }, [this] { Cancela1Click(); });
    PopupMenu1->attachTo(DBGrid1);
    PopupMenu2 = new ui::PopupMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Pesquisar2 = PopupMenu2->addItem(QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"),
                                     QKeySequence(Qt::Key_Return), [this] { Pesquisar2Click(); });
    PopupMenu2->attachTo(Panel1);

    m_keyboard = new ui::FormKeyboard(this);
    // The query is opened from this signal, not from Open, so the modal loop must show the form
    // before there are rows to choose from.
    connect(this, &ui::Form::formShown, this, ui::guarded([this] { FormShow(); }));
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

QVariant TF_PesquisaGlobal::Open()
{
    // Runs on every way out of Open, exceptions included. The QPointer turns null if the query is
    // destroyed while the dialog is up, so the closer never touches a dead object.
    const auto closer = talvo::finally([query = QPointer<db::Query>(Query)] {
        if (query)
            query->close();
    });
    if (showModal() != mrOk)
        return {};
    const QModelIndex current = DBGrid1->currentIndex();
    // Row 0 stands in when the grid has no current cell.
    const int row = current.isValid() ? current.row() : 0;
    QList<QVariant> values;
    // The values have to be copied here, while the query is open, because the closer closes it as
    // soon as Open returns.
    for (int column = 0; column < DataSource1->columnCount(); ++column)
        values << DataSource1->value(row, column);
    // Stored before ResultField is checked, so GetResults can read the row even when the check
    // below throws.
    Results = values;
    // ResultField counts from 1 but the message gives the position from 0: with three columns, a
    // ResultField of 4 reports 3.
    if (ResultField < 1 || ResultField > values.size())
        throw talvo::Error(QStringLiteral("List index out of bounds (%1)").arg(ResultField - 1));
    const QVariant &value = values.at(ResultField - 1);
    // A typed null is turned into an invalid QVariant, so a null column looks the same to the
    // caller as a cancelled dialog.
    return value.isNull() ? QVariant() : value;
}

// Reads the row stored by the last accepted Open. Until one has been accepted the list is empty
// and any index throws; a later Cancel leaves the earlier row in place.
QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > Results.size())
        throw talvo::Error(QStringLiteral("List index out of bounds (%1)").arg(index - 1));
    return Results.at(index - 1);
}

// The double click and the menu item both come through here, so an override changes those ways of
// accepting too.
void TF_PesquisaGlobal::B_OKClick()
{
    setModalResult(mrOk);
}

void TF_PesquisaGlobal::B_CancelaClick()
{
    setModalResult(mrCancel);
}

void TF_PesquisaGlobal::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal::Pesquisar1Click()
{
    B_PesquisaClick();
}

void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_PesquisaClick();
    // Moved after the search, so the arrow keys can go straight through the rows found.
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Builds the pattern from the text and the mode: "ana" gives "%ANA%" by default, "ANA%" for the
// second button and "%ANA" for the third. Empty text gives "%%" or "%", which match every non-null
// value. The column side must be upper case in the caller's SQL, as only the search text is
// converted here.
void TF_PesquisaGlobal::setPattern()
{
    // Upper case as the database's UPPER makes it, accented letters included.
    const QString t = lookupsql::trimmed(Word_Search->text().toUpper());
    QString pattern = u'%' + t + u'%';
    if (RadioButton2->isChecked())
        pattern = t + u'%';
    else if (RadioButton3->isChecked())
        pattern = u'%' + t;
    Query->param(searchParameter).setText(pattern);
}

// The pattern is set before the reopening because the parameter's value is what the new run
// filters by.
void TF_PesquisaGlobal::B_PesquisaClick()
{
    setPattern();
    Query->close();
    Query->open();
}

// The text is cleared before setPattern runs, so the first opening lists the rows unfiltered
// instead of by the previous search. Without WordSearch the parameter is left alone, since the
// caller's SQL need not contain it.
void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        setPattern();
    }
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(ui::DBGridColumn &Column)
{
    OrdenaPorColuna(*DBGrid1, Column);
}

namespace {

// A slice of the text from start up to, but not including, end. A parenthesis carries the depth
// outside it: in "a (b) c" only b has depth 1.
struct Token {
    enum Kind { Word, Quoted, LineComment, BlockComment, Other } kind;
    qsizetype start;
    qsizetype end;
    int depth; // of parentheses
};

bool isWordChar(QChar c)
{
    // Digits, "_", "$" and "#" count as word characters, so "order_no" stays one word and does not
    // yield a separate "order".
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Where a q-quoted literal (q'[...]', nq'{...}', any delimiter) that starts
// at `i` ends, or -1 when none starts there.
qsizetype qQuoteEnd(const QString &text, qsizetype i)
{
    const qsizetype n = text.size();
    qsizetype at = i;
    if (at < n && (text.at(at) == u'n' || text.at(at) == u'N'))
        ++at;
    if (at + 2 >= n || (text.at(at) != u'q' && text.at(at) != u'Q') || text.at(at + 1) != u'\'')
        return -1;
    const QChar open = text.at(at + 2);
    static const QString opening = QStringLiteral("[{(<");
    static const QString closing = QStringLiteral("]})>");
    const qsizetype pair = opening.indexOf(open);
    // A bracket closes with its partner and any other delimiter with itself. In q'[it's]' the
    // inner quote at 5 follows "t", so the search goes on to "]" at 7 and returns 9.
    const QChar close = pair >= 0 ? closing.at(pair) : open;
    for (qsizetype k = at + 3; k + 1 < n; ++k) {
        if (text.at(k) == close && text.at(k + 1) == u'\'')
            return k + 2;
    }
    // An unterminated literal takes the rest of the text, so nothing behind it is read as a
    // clause.
    return n;
}

// The statement's words, literals, comments and punctuation.
std::vector<Token> tokens(const QString &text)
{
    // Every branch below moves i forward by at least one character, which is what ends the loop.
    std::vector<Token> out;
    const qsizetype n = text.size();
    int depth = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        Token::Kind kind = Token::Other;
        // Tested before plain quotes and words: otherwise the "q" would become a word and the
        // literal would end at its first inner quote.
        if (const qsizetype quoteEnd = qQuoteEnd(text, i); quoteEnd >= 0 && (i == 0 || !isWordChar(text.at(i - 1)))) {
            i = quoteEnd;
            kind = Token::Quoted;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside.
            for (++i; i < n; ++i) {
                if (text.at(i) != c)
                    continue;
                if (i + 1 < n && text.at(i + 1) == c) {
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            kind = Token::Quoted;
        } else if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            while (i < n && text.at(i) != u'\n')
                ++i;
            kind = Token::LineComment;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            kind = Token::BlockComment;
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(text.at(i)))
                ++i;
            kind = Token::Word;
        } else {
            // A closing parenthesis without a partner leaves the depth at 0 rather than negative,
            // so later clauses still count as outer ones.
            if (c == u')')
                depth = std::max(0, depth - 1);
            ++i;
        }
        out.push_back({kind, start, i, depth});
        if (c == u'(' && kind == Token::Other)
            ++depth;
    }
    return out;
}

/// The statement's own ORDER BY (the last one outside parentheses) and the
/// clauses after it (row limits, FOR UPDATE), which a new order keeps.
struct OrderClause {
    qsizetype start = -1; // of ORDER; -1 when there is none
    qsizetype end = -1;   // after BY
    qsizetype tail = -1;  // where the clauses after the order start; -1 when none
    /// The text before the new clause ends in a "--" comment.
    bool afterLineComment = false;
};

OrderClause findOrderClause(const QString &text)
{
    const std::vector<Token> all = tokens(text);
    // The significant tokens: comments apart.
    std::vector<std::size_t> sig;
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (all[k].kind != Token::LineComment && all[k].kind != Token::BlockComment)
            sig.push_back(k);
    }
    // A row count: a number, a parameter or an expression in parentheses.
    const auto count = [&](std::size_t s) {
        if (s >= sig.size())
            return false;
        const QChar first = text.at(all[sig[s]].start);
        return first.isDigit() || first == u':' || first == u'(';
    };
    // Depth 0 keeps out subqueries and "over (order by x)"; the Word kind keeps out a quoted
    // "order". An index past the end gives false, so callers may ask for s + 1 freely.
    const auto word = [&](std::size_t s, QStringView expected) {
        if (s >= sig.size())
            return false;
        const Token &t = all[sig[s]];
        return t.kind == Token::Word && t.depth == 0 &&
               QStringView(text).mid(t.start, t.end - t.start).compare(expected, Qt::CaseInsensitive) == 0;
    };
    OrderClause clause;
    std::size_t from = 0;
    // There is no break, so a later ORDER BY replaces an earlier one. Writing the bound as s + 1
    // avoids unsigned wrap-around when there are no tokens.
    for (std::size_t s = 0; s + 1 < sig.size(); ++s) {
        if (word(s, u"order") && word(s + 1, u"by")) {
            clause.start = all[sig[s]].start;
            clause.end = all[sig[s + 1]].end;
            from = s + 2;
        }
    }
    for (std::size_t s = from; s < sig.size() && clause.tail < 0; ++s) {
        // The second token is required because these words can also be column names: "order by
        // offset desc" has no tail, while "order by id offset 10 rows" has one at "offset".
        const bool limit = (word(s, u"fetch") && (word(s + 1, u"first") || word(s + 1, u"next"))) ||
                           (word(s, u"for") && word(s + 1, u"update")) || (word(s, u"offset") && count(s + 1));
        if (limit)
            clause.tail = all[sig[s]].start;
    }
    // The token just before where the new clause goes.
    const qsizetype at = clause.start >= 0 ? clause.start : clause.tail >= 0 ? clause.tail : text.size();
    // Goes through all tokens, comments included, because here a comment is exactly what is being
    // looked for.
    for (auto t = all.rbegin(); t != all.rend(); ++t) {
        if (t->end <= at) {
            clause.afterLineComment = t->kind == Token::LineComment;
            break;
        }
    }
    return clause;
}

} // namespace

// Repeated clicks on one column, with q its quoted name, go from no order to "q ASC", then "q
// DESC", then "q ASC" again. A bare "order by q" loses its order first and becomes ascending on
// the next click.
QString sqlSortedByColumn(const QString &text, const QString &fieldName)
{
    const OrderClause clause = findOrderClause(text);
    const qsizetype tail = clause.tail >= 0 ? clause.tail : text.size();
    QString head = text.left(clause.start >= 0 ? clause.start : tail);
    const QString order = clause.start >= 0 ? text.mid(clause.end, tail - clause.end).trimmed() : QString();
    QString after = clause.tail >= 0 ? text.mid(clause.tail) : QString();
    // Keeps line ends from piling up with each click. It also strips the break that ended a "--"
    // comment, which is why afterLineComment is needed to put one back.
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    while (!after.isEmpty() && after.back().isSpace())
        after.chop(1);
    // A clause after a "--" comment would be part of the comment.
    if (clause.afterLineComment)
        head += QStringLiteral("\r\n");
    if (!after.isEmpty())
        after.prepend(u' ');

    const QString q = lookupsql::quoted(fieldName);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    if (order == q)
        return head + after;
    // The whole order text is compared, marker comment included, so a hand-written "q ASC" without
    // the marker counts as a different order and becomes ascending.
    const QString suffix = order == q + ascending ? QStringLiteral(" DESC /* ORDER DESC */") : ascending;
    return head + QStringLiteral(" order by ") + q + suffix + after;
}

void OrdenaPorColuna(ui::DBGrid &grid, ui::DBGridColumn &column)
{
    ui::HourglassCursor hourglass;
    db::Query *query = grid.dataSource() ? grid.dataSource()->query() : nullptr;
    if (!query)
        return;
    const QStringList oldSql = query->sql();
    // Copied before the SQL changes, so the values in use, such as the last search pattern, can be
    // given to the re-sorted query.
    const std::vector<db::Param> kept = query->params();
    const auto restoreParams = [&] {
        for (const db::Param &p : kept) {
            // A value is written back only when the current SQL has a parameter of that name,
            // compared without case.
            for (const db::Param &current : query->params()) {
                if (current.name().compare(p.name(), Qt::CaseInsensitive) == 0)
                    query->param(p.name()) = p;
            }
        }
    };
    QString text;
    // The line ends matter: they close "--" comments, which would otherwise swallow the following
    // lines.
    for (const QString &line : oldSql)
        text += line + QStringLiteral("\r\n");
    query->setSql(sqlSortedByColumn(text, column.fieldName()));
    restoreParams();
    try {
        query->close();
        query->open();
    } catch (const talvo::Error &) {
        ui::showMessage(ui::MessageKind::Error, QStringLiteral("Erro no filtro!"), ui::MessageButton::Ok);
        // Goes back to the saved lines, not the joined text, and restores the parameters again
        // before reopening. If this reopening throws, that error leaves the function in place of
        // SilentAbort.
        query->setSql(oldSql);
        restoreParams();
        query->close();
        query->open();
        throw talvo::SilentAbort();
    }
}

} // namespace forms
