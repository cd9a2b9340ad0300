#include "tests/ui/main/form1_driver.h"

#include <QtTest>

#include "platform/file_list_box.h"
#include "platform/text_box.h"
#include "ui/main/form1.h"

namespace alpharange::test {

bool ClickFile(platform::FileListBox* list, const QString& name) {
    const auto items = list->findItems(name, Qt::MatchExactly);
    if (items.size() != 1) return false;
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
    return list->FileName() == name;
}

QStringList ListEntries(const platform::ListBox* list) {
    QStringList entries;
    for (int i = 0; i < list->ListCount(); ++i) entries << list->ListText(i);
    return entries;
}

void ClickGo(Form1& form) { QTest::mouseClick(form.goButton, Qt::LeftButton); }

void EnterEnergy(platform::TextBox* box, const QString& text) {
    box->setText(QString());
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace alpharange::test
