// Form1, the main window: the two file lists, the title box, GO, the row list, the energy and
// result boxes and the buttons. Its handlers connect the controls to the material table, the
// energy lookup and the chart window.
#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>
#include <utility>

#include "platform/decoration_line.h"
#include "platform/event_loop.h"
#include "platform/file_list_box.h"
#include "platform/graphical_button.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/shape.h"
#include "platform/text_box.h"

namespace alpharange {

// The folder whose qe and qec the file lists show, from the next Load on: "." (the working
// directory's, as at first) or the one the program's start chose.
void SetListedTablesFolder(const QString& folder);
QString ListedTablesFolder();

// What the line under the file lists says of where their tables come from, from the next Load
// on: line, and in its tooltip folders (each folder's path). Nothing is shown until it is set.
void SetListedTablesSources(const QString& line, const QString& folders);

class Form1 : public QWidget {
    Q_OBJECT
  public:
    // Builds the window and runs its Load handler; the window is not shown yet.
    Form1();
    ~Form1() override;

    // Controls that the user works with, each with its object name (which tests and screen
    // readers use).
    platform::FileListBox* elementList = nullptr;       // "File1"
    platform::FileListBox* compoundList = nullptr;      // "File2"
    platform::GraphicalButton* goButton = nullptr;      // "Command2"
    platform::TextBox* titleBox = nullptr;              // "Text1"
    platform::ListBox* rowList = nullptr;               // "List1"
    platform::TextBox* energyBox = nullptr;             // "Text3"
    platform::TextBox* resultBox = nullptr;             // "Text4"
    platform::GraphicalButton* exitButton = nullptr;    // "Command1"
    platform::GraphicalButton* sourceButton = nullptr;  // "Command3"
    QLabel* alphaPicture = nullptr;                     // "Picture1"
    platform::GraphicalButton* clearButton = nullptr;   // "Command4"
    platform::Label* tablesLine = nullptr;              // "TablesLine": where the lists' tables
                                                        // come from
    // Labels.
    platform::Label* Label2 = nullptr;
    platform::Label* Label1 = nullptr;
    platform::Label* Label3 = nullptr;
    platform::Label* Label28 = nullptr;
    platform::Label* Label8 = nullptr;
    platform::Label* Label7 = nullptr;
    platform::Label* Label9 = nullptr;
    platform::Label* Label10 = nullptr;
    platform::Label* Label12 = nullptr;
    platform::Label* Label13 = nullptr;
    platform::Label* Label29 = nullptr;
    platform::Label* Label17_1 = nullptr;
    platform::Label* Label19_1 = nullptr;
    platform::Label* Label18_1 = nullptr;
    platform::Label* Label16 = nullptr;
    platform::Label* Label22 = nullptr;
    platform::Label* Label24 = nullptr;
    platform::Label* Label17_3 = nullptr;
    platform::Label* Label19_3 = nullptr;
    platform::Label* Label11 = nullptr;
    platform::Label* Label26 = nullptr;
    platform::Label* Label25 = nullptr;
    platform::Label* Label27 = nullptr;
    platform::Label* Label14 = nullptr;
    platform::Label* Label6 = nullptr;

    // Decoration.
    platform::Shape* Shape1 = nullptr;
    platform::DecorationLine* Line1 = nullptr;
    platform::DecorationLine* Line2 = nullptr;
    platform::DecorationLine* Line3 = nullptr;

    // Handlers, public so that tests and the chart's readout can run them as the runtime does.
    void Form_Load();
    void File1_Click();
    void File2_Click();
    void Command2_Click();
    void List1_Click();
    void Text3_Click();
    void Text3_KeyPress(int keyAscii);
    void Command4_Click();
    void Command3_Click();
    void Command1_Click();

    // What runs between the two passes of GO's table load: waiting events, so that the window
    // answers while a table loads (tests put their own step there).
    void SetBetweenLoadPasses(std::function<void()> step) { betweenLoadPasses_ = std::move(step); }

  protected:
    void closeEvent(QCloseEvent* event) override;  // Unload

  private:
    void BuildControls();
    // Shows line under the file lists (cut to the lists' width, whole in its tooltip over
    // folders and to a screen reader); empty until the program's start sets it.
    void ShowTablesSources(const QString& line, const QString& folders);
    void ConnectEvents();
    void ChooseFile(const QString& folder, const QString& fileName, const QString& kind);
    // Looks the energy box's text up and shows it and its result, or empties both boxes, saying
    // why when reportRefusal.
    void LookUpEnergy(bool reportRefusal);
    void FillRowList();
    bool tableInUse_ = false;  // a GO has loaded a table
    QString chosen_;           // the file chosen last, as "qe/NAME" or "qec/NAME"
    QString energyToRestore_;  // the saved energy, until the first GO looks it up
    std::function<void()> betweenLoadPasses_ = platform::DoEvents;
};

}  // namespace alpharange
