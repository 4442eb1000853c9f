#pragma once

#include <dirf/tf_dirf.h>
#include <plugin/dirfentry.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

/// The DIRF form as a user works it: controls found by their names, text
/// typed into them, list rows, items, tabs and buttons clicked with the
/// mouse. Nothing here reads the form's members, so a test written with it
/// holds however the form hands its answers on.
namespace dirfuser {

/// The control named `name` in `form`; a missing one ends the test.
template <class Control = QWidget>
Control *control(const QWidget *form, const QString &name)
{
    auto *found = form->findChild<Control *>(name);
    if (!found)
        throw std::runtime_error("the form has no control " + name.toStdString());
    return found;
}

/// Opens the DIRF form as the host does (modeless) and waits until it shows.
inline QWidget *openForm()
{
    plugin::Ex_F_DIRF(false);
    QWidget *form = dirf::F_DIRF;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
    return form;
}

/// Puts the focus in the edit `name` and types `text` over what it holds.
/// The focus stays there: a field's exit check runs when the user moves on.
inline void typeText(const QWidget *form, const QString &name, const QString &text)
{
    QWidget *edit = control(form, name);
    edit->setFocus(Qt::OtherFocusReason);
    if (auto *spin = qobject_cast<QSpinBox *>(edit)) {
        spin->selectAll();
    } else if (auto *line = qobject_cast<QLineEdit *>(edit)) {
        // A masked edit is typed from its start, over its blanks.
        if (line->inputMask().isEmpty()) {
            line->selectAll();
        } else {
            line->clear();
            line->home(false);
        }
    }
    QTest::keyClicks(edit, text);
}

/// Opens the drop-down list of the combo `name`, clicks the row whose text
/// contains `text` and lets the list close.
inline void chooseFromList(const QWidget *form, const QString &name, const QString &text)
{
    auto *combo = control<QComboBox>(form, name);
    const int row = combo->findText(text, Qt::MatchContains);
    ASSERT_GE(row, 0) << "no row " << text.toStdString() << " in " << name.toStdString();
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex item = list->model()->index(row, combo->modelColumn());
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
    ASSERT_EQ(combo->currentIndex(), row);
    // What the combo does once its list has closed is posted as it closes.
    QCoreApplication::sendPostedEvents();
}

/// Clicks the item captioned `caption` of the radio group `name`, on its circle.
inline void clickItem(const QWidget *form, const QString &name, const QString &caption)
{
    for (QRadioButton *button : control(form, name)->findChildren<QRadioButton *>()) {
        if (button->text() == caption) {
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
            return;
        }
    }
    throw std::runtime_error("no item " + caption.toStdString() + " in " + name.toStdString());
}

/// Clicks the tab captioned `caption` of the page control.
inline void clickTab(const QWidget *form, const QString &caption)
{
    QTabBar *tabs = control<QTabWidget>(form, QStringLiteral("PgC_IdentificadorPessoa"))->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == caption && tabs->isTabVisible(i)) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            return;
        }
    }
    throw std::runtime_error("no visible tab " + caption.toStdString());
}

/// Clicks the button `name` (a tool-bar button keeps the focus where it is).
inline void click(const QWidget *form, const QString &name)
{
    QTest::mouseClick(control<QAbstractButton>(form, name), Qt::LeftButton);
}

/// The name of the control that has the form's focus: the focused widget or
/// the nearest named control around it (a spin box's inner edit, say).
inline QString focusedControl(const QWidget *form)
{
    for (const QWidget *w = form->focusWidget(); w && w != form; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            return w->objectName();
    }
    return {};
}

/// The tab the page control shows.
inline QString currentTab(const QWidget *form)
{
    const auto *pages = control<QTabWidget>(form, QStringLiteral("PgC_IdentificadorPessoa"));
    return pages->tabText(pages->currentIndex());
}

} // namespace dirfuser
