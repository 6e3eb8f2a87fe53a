// The main window, its handlers and the job state they share.
#pragma once

#include "Dialogs.h"
#include "Files.h"
#include "Lists.h"
#include "Registry.h"
#include "SysUtils.h"
#include "Toolkit.h"

class TForm1 : public TForm {
public:
    TForm1();

    TMemo* Memo1;
    TButton* Button3;
    TSaveDialog* SaveDialog1;
    TGroupBox* GroupBox3;
    TCheckBox* CheckBox2;
    TCheckBox* CheckBox1;
    TButton* Button4;
    TGroupBox* GroupBox1;
    TEdit* Edit1;
    TButton* Button1;
    TGroupBox* GroupBox2;
    TButton* Button2;
    TEdit* Edit2;
    TCheckBox* CheckBox3;
    TTimer* Timer1;
    TCheckBox* CheckBox4;

    void Button1Click(TObject* Sender);
    void FormCreate(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void FormClose(TObject* Sender);
    void Button3Click(TObject* Sender);
    void MergeClick(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Edit1Change(TObject* Sender);
    void Edit2Change(TObject* Sender);
    void FormDestroy(TObject* Sender);
};

extern TForm1* Form1;

// Loads the remembered settings into the job state and the controls.
void LoadSettings(TForm1& form);
// Cancels the pending check when only the tidying of the fields asked for
// it: the fields are as the last check left them.
void DropTidyingCheck(TForm1& form);
// Folders and files dragged from the desktop fill the fields they name.
void AcceptDroppedPaths(TForm1& form);
// The names and descriptions assistive technology reads for the controls.
void DescribeControls(TForm1& form);

// Puts back the earlier result that a merge to DestFile left aside when it
// ended half way (killed, say); at start-up, once the settings are loaded.
void SettleEndedRun();

// Job state shared by the handlers.
extern String SourcePath;     // source folder; the check gives it a trailing PathDelim
extern String DestFile;       // result file
extern TStringList* DocList;  // documents of the last scan, sorted
extern int SearchAttr;        // attribute mask of the scan
extern TRegistry* SettingsReg;
