/*
 * Drives real widgets with synthetic keys and clicks, then reads back focus, text, selection and
 * geometry to pin down what forms inherit from their base classes. WorkingForm supplies the
 * controls and a closed query for the key tests, and a test opens that query only where it needs
 * rows. The Localiza and tool bar tests build the consultation form directly, while the last two
 * tests check cell texts and icons without a form. Forms live inside the test bodies, so they are
 * destroyed before TearDown looks for visible windows.
 */
#include "formstest.h"

#include <forms/consultform5.h>
#include <forms/singleform5.h>
#include <frame/rotinas.h>

#include <db/query.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/formkeyboard.h>
#include <ui/pictures.h>
#include <ui/popupmenu.h>
#include <ui/tablegrid.h>
#include <ui/toolbutton.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A working form as descendants build them: two edits, a memo and a grid in
// the client area, and its own exit handler that calls the base one.
class WorkingForm : public forms::TF_Single_Form5
{
public:
    WorkingForm()
    {
        setObjectName(QStringLiteral("F_Working"));
        resize(500, 400);
        // The loop goes over the addresses of the members, so it fills Edit1 and Edit2 themselves.
        // Qt's default tab order follows creation order, and the Enter test needs Edit2 to come
        // right after Edit1.
        for (QLineEdit **edit : {&Edit1, &Edit2}) {
            *edit = new QLineEdit(this);
            clientLayout()->addWidget(*edit);
        }
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit2->setObjectName(QStringLiteral("Edit2"));
        Memo1 = new QPlainTextEdit(this);
        clientLayout()->addWidget(Memo1);
        Query1 = new db::Query(QStringLiteral("Data_Base"), this);
        // The list holds the lines of one statement: two rows with the columns a, b and c. Nothing
        // here opens the query, so a test that needs grid columns has to call open itself.
        Query1->setSql(QStringList{QStringLiteral("select 1 a, 2 b, 3 c from dual"),
                                   QStringLiteral("union all select 4, 5, 6 from dual")});
        Source1 = new ui::DataSource(this);
        Source1->setQuery(Query1);
        DBGrid1 = new ui::DBGrid(this);
        DBGrid1->setDataSource(Source1);
        clientLayout()->addWidget(DBGrid1);
    }

    void addToClient(QWidget *control) { clientLayout()->addWidget(control); }

    // The count shows that a key went through this virtual handler, and the base call keeps the
    // inherited exit behaviour. The Esc test checks both: one exit, and a form that is no longer
    // visible.
    void B_SairClick() override
    {
        ++exits;
        forms::TF_Single_Form5::B_SairClick();
    }

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPlainTextEdit *Memo1;
    db::Query *Query1;
    ui::DataSource *Source1;
    ui::DBGrid *DBGrid1;
    int exits = 0;
};

using BaseFormsTest = FormsTest;

TEST_F(BaseFormsTest, EnterMovesToTheNextControlAndIsSwallowed)
{
    WorkingForm form;
    showAndFocus(&form, form.Edit1);
    // A QLineEdit that handles Return itself emits returnPressed, so a count of zero shows that
    // the form took the key before the edit saw it.
    QSignalSpy returns(form.Edit1, &QLineEdit::returnPressed);
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit2);
    EXPECT_EQ(returns.count(), 0);
    // Other keys pass on unchanged.
    QTest::keyClicks(form.Edit2, QStringLiteral("ab"));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("ab"));
}

TEST_F(BaseFormsTest, EnterInAMemoInsertsALineBreak)
{
    WorkingForm form;
    showAndFocus(&form, form.Memo1);
    // The text is typed in two halves around Return, so the break has to land at the cursor: "um",
    // Return, "dois" gives "um\ndois". Had the form taken the key as it does in an edit, the focus
    // would have moved on.
    QTest::keyClicks(form.Memo1, QStringLiteral("um"));
    QTest::keyClick(form.Memo1, Qt::Key_Return);
    QTest::keyClicks(form.Memo1, QStringLiteral("dois"));
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("um\ndois"));
    EXPECT_EQ(QApplication::focusWidget(), form.Memo1);
}

TEST_F(BaseFormsTest, EnterInAGridMovesToTheNextColumnAndWraps)
{
    struct Row {
        int from;
        int to;
    };
    // With three columns the last index is 2, so Return there wraps to 0 instead of leaving the
    // grid.
    const Row rows[] = {{0, 1}, {1, 2}, {2, 0}};
    WorkingForm form;
    form.Query1->open();
    ASSERT_EQ(form.DBGrid1->columnCount(), 3);
    showAndFocus(&form, form.DBGrid1);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.from);
        // Setting the column for each row keeps the cases independent: a wrong move in one does
        // not shift the start of the next.
        form.DBGrid1->setSelectedIndex(row.from);
        QTest::keyClick(form.DBGrid1, Qt::Key_Return);
        EXPECT_EQ(form.DBGrid1->selectedIndex(), row.to);
        EXPECT_EQ(QApplication::focusWidget(), form.DBGrid1);
    }
}

TEST_F(BaseFormsTest, EnterInATableGridIsLeftToTheGrid)
{
    WorkingForm form;
    auto *grid = new ui::TableGrid(&form);
    grid->setColumns({{QStringLiteral("A"), QStringLiteral("a"), 40}});
    grid->setDataSource(form.Source1);
    form.addToClient(grid);
    form.Query1->open();
    // The grid's inner view holds the focus and gets the key, not the TableGrid widget around it.
    showAndFocus(&form, grid->view());
    QTest::keyClick(grid->view(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), grid->view());
}

TEST_F(BaseFormsTest, EscClosesTheFormThroughItsExitButton)
{
    WorkingForm form;
    showAndFocus(&form, form.Edit2);
    QTest::keyClick(form.Edit2, Qt::Key_Escape);
    EXPECT_EQ(form.exits, 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(BaseFormsTest, ShowSetsTheCurrentFormNameAndDestroyClearsIt)
{
    auto form = std::make_unique<WorkingForm>();
    // Another name is put in first, so only the show can account for the change to "F_Working".
    // Closing keeps the name because the form object still exists; it is cleared when the form is
    // destroyed, which is why the form is on the heap and can be reset in the middle of the test.
    frame::NomeFormAtual() = QStringLiteral("outro");
    form->show();
    EXPECT_EQ(frame::NomeFormAtual(), QStringLiteral("F_Working"));
    form->close();
    EXPECT_EQ(frame::NomeFormAtual(), QStringLiteral("F_Working"));
    form.reset();
    EXPECT_TRUE(frame::NomeFormAtual().isEmpty());
}

TEST_F(BaseFormsTest, MenuShortcutsGoToTheFocusedControlThenItsContainersThenTheForm)
{
    struct Row {
        const char *label;
        bool controlItem, controlEnabled, containerItem;
        QString taker;
    };
    // In the first row all three levels offer F2 and the control wins. In the second the control's
    // item exists but is disabled, so the search goes on to the container. The last row has
    // neither menu, which leaves the form's own item.
    const Row rows[] = {
        {"focused control first", true, true, true, QStringLiteral("control")},
        {"a disabled item is passed over", true, false, true, QStringLiteral("container")},
        {"then the container", false, false, true, QStringLiteral("container")},
        {"then the form", false, false, false, QStringLiteral("form")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // A new form for each row keeps menus attached in one case out of the next.
        WorkingForm form;
        QString taker;
        auto *container = new QWidget(&form);
        auto *edit = new QLineEdit(container);
        (new QVBoxLayout(container))->addWidget(edit);
        form.addToClient(container);
        const QKeySequence f2(Qt::Key_F2);
        // The form's item is there in all the rows, so it would take the key whenever the search
        // failed to stop earlier.
        form.PopupMenu3->addItem(QStringLiteral("FormF2"), QStringLiteral("F"), f2,
                                 [&] { taker = QStringLiteral("form"); });
        if (row.containerItem) {
            auto *menu = new ui::PopupMenu(&form);
            menu->addItem(QStringLiteral("ContainerF2"), QStringLiteral("C"), f2,
                          [&] { taker = QStringLiteral("container"); });
            menu->attachTo(container);
        }
        if (row.controlItem) {
            auto *menu = new ui::PopupMenu(&form);
            QAction *item = menu->addItem(QStringLiteral("ControlF2"), QStringLiteral("E"), f2,
                                          [&] { taker = QStringLiteral("control"); });
            item->setEnabled(row.controlEnabled);
            menu->attachTo(edit);
        }
        // The focus decides where the search starts, so it must be on the edit inside the
        // container before F2 is sent.
        showAndFocus(&form, edit);
        QTest::keyClick(edit, Qt::Key_F2);
        EXPECT_EQ(taker, row.taker);
    }
}

TEST_F(BaseFormsTest, LocalizaTakesTheFocusAwaySoThePendingEditIsPosted)
{
    forms::TF_Consult_Form5 form;
    auto *edit = new QLineEdit(&form);
    form.layout()->addWidget(edit);
    showAndFocus(&form, edit);
    QTest::keyClicks(edit, QStringLiteral("123"));
    // The spy is made after the typing, so the one signal it counts comes from the edit losing the
    // focus during the click.
    QSignalSpy finished(edit, &QLineEdit::editingFinished);
    // The click is run directly, without a mouse press, so a focus change caused by the mouse
    // cannot be mistaken for the one under test.
    form.B_Localiza->runClick();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    // isVisibleTo asks whether the button would show along with the form, so it reports a button
    // hidden on its own account.
    EXPECT_FALSE(form.b_grafico->isVisibleTo(&form));
    EXPECT_FALSE(form.b_imprime->hasOnClick());
}

TEST_F(BaseFormsTest, TabInAMemoMovesToTheNextControl)
{
    WorkingForm form;
    showAndFocus(&form, form.Memo1);
    QTest::keyClick(form.Memo1, Qt::Key_Tab);
    // A QPlainTextEdit inserts a tab character by default, so the empty text shows that Tab was
    // used for moving only.
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    EXPECT_NE(QApplication::focusWidget(), form.Memo1);
}

// The strip stays at the top of any form, and no caption is cut.
TEST_F(BaseFormsTest, ToolBarStripAtTheTopWithWholeButtons)
{
    struct Row {
        const char *label;
        QSize size;
    };
    // The second size is narrower and much taller than the first: spare height must not stretch
    // the strip or push it down, and lost width must not shrink the buttons.
    const Row rows[] = {{"as designed", QSize(398, 210)}, {"tall and narrow", QSize(300, 500)}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        forms::TF_Consult_Form5 form;
        form.resize(row.size);
        form.show();
        EXPECT_EQ(form.Panel_ToolBar->geometry().top(), 0);
        EXPECT_EQ(form.Panel_ToolBar->height(), 37);
        for (ui::ToolButton *button : {form.B_Sair, form.B_Localiza, form.b_detalhe, form.b_imprime}) {
            SCOPED_TRACE(button->objectName().toStdString());
            // A button no smaller than its size hint has room for its whole caption. The limit of
            // 70 below also holds for short captions; four such buttons side by side take 280 of
            // the 300 pixels in the narrow case.
            EXPECT_GE(button->width(), button->sizeHint().width());
            EXPECT_GE(button->height(), button->sizeHint().height());
            EXPECT_GE(button->width(), 70);
        }
        form.close();
    }
}

// Grids show dates and numbers under the library's settings, whatever the
// process locale, numbers right-aligned.
TEST_F(BaseFormsTest, GridsShowTheLibrarysDatesAndNumbers)
{
    // A default-constructed QLocale is a copy of the current default, kept here so that it can be
    // put back for later tests.
    const QLocale saved;
    // US English puts the month first and uses a decimal point, unlike the texts expected below,
    // so a value formatted by the process locale while the query opens would be noticed.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("select timestamp '2026-03-01 00:00:00' dia, timestamp '2026-03-01 14:05:09' momento, "
                                "1234.5 valor, 42 codigo, 'DUPLICATA' especie from dual"));
    ui::DataSource source;
    source.setQuery(&query);
    query.open();
    QLocale::setDefault(saved);
    // A timestamp at midnight is shown as a date alone, one with a time of day also shows hours,
    // minutes and seconds, and 1234.5 gets a decimal comma but no thousands separator.
    const QStringList shown{QStringLiteral("01/03/2026"), QStringLiteral("01/03/2026 14:05:09"),
                            QStringLiteral("1234,5"), QStringLiteral("42"), QStringLiteral("DUPLICATA")};
    const QList<Qt::Alignment> aligned{Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft};
    for (int column = 0; column < shown.size(); ++column) {
        SCOPED_TRACE(column);
        const QModelIndex cell = source.index(0, column);
        EXPECT_EQ(cell.data().toString(), shown.at(column));
        // The role also carries vertical alignment, so the mask leaves only the horizontal part to
        // compare.
        EXPECT_EQ(Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
                  aligned.at(column));
    }
}

// The forms' standard pictures are made by the style only when first drawn;
// they draw exactly as the style's own, at every size, mode and scale.
TEST_F(BaseFormsTest, StandardPicturesDrawAsTheStylesOwn)
{
    const QStyle::StandardPixmap used[] = {QStyle::SP_ArrowRight,
                                           QStyle::SP_DialogApplyButton,
                                           QStyle::SP_DialogCancelButton,
                                           QStyle::SP_DialogCloseButton,
                                           QStyle::SP_DialogOkButton,
                                           QStyle::SP_DialogOpenButton,
                                           QStyle::SP_DialogResetButton,
                                           QStyle::SP_DialogSaveButton,
                                           QStyle::SP_DirOpenIcon,
                                           QStyle::SP_FileDialogContentsView,
                                           QStyle::SP_FileDialogDetailedView,
                                           QStyle::SP_FileDialogInfoView,
                                           QStyle::SP_MediaSeekBackward,
                                           QStyle::SP_MediaSeekForward,
                                           QStyle::SP_MediaSkipBackward,
                                           QStyle::SP_MediaSkipForward,
                                           QStyle::SP_MessageBoxCritical};
    QStyle *style = QApplication::style();
    // Draws through QIcon::paint, a different route from asking for a pixmap. The target is off
    // the origin and not square, so differences in centring or scaling show up in the image. The
    // image is filled first because a new QImage has undefined pixels.
    const auto painted = [](const QIcon &icon, QIcon::Mode mode) {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, QRect(3, 2, 30, 20), Qt::AlignCenter, mode);
        return image;
    };
    for (QStyle::StandardPixmap which : used) {
        SCOPED_TRACE(int(which));
        const QIcon ours = ui::standardPicture(style, which);
        const QIcon theirs = style->standardIcon(which);
        // A picture that has not been drawn yet must still not pass for a null icon, since callers
        // may test for that before using it.
        EXPECT_FALSE(ours.isNull());
        EXPECT_EQ(ours.availableSizes(), theirs.availableSizes());
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
            for (int size : {14, 16, 48}) {
                // The real size an icon gives can be smaller than the one asked for, so it is
                // compared separately from the pixels.
                EXPECT_EQ(ours.actualSize(QSize(size, size), mode), theirs.actualSize(QSize(size, size), mode));
                // At scale 2 a request for 16 by 16 allows up to 32 by 32 device pixels, so a
                // picture made only for scale 1 would differ here.
                for (qreal scale : {1.0, 2.0})
                    EXPECT_EQ(ours.pixmap(QSize(size, size), scale, mode).toImage(),
                              theirs.pixmap(QSize(size, size), scale, mode).toImage())
                        << size << " " << scale;
            }
            EXPECT_EQ(painted(ours, mode), painted(theirs, mode));
        }
    }
}

} // namespace
