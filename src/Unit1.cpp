#include "Unit1.h"

#include <functional>

TForm1* Form1 = nullptr;

String SourcePath;
String DestFile;
TStringList* DocList = nullptr;
int SearchAttr = 0;
TRegistry* SettingsReg = nullptr;

namespace {

template <class Control>
Control* Place(TWinControl* parent, int left, int top, int width, int height, int tab) {
    Control* control = parent->Form()->Own<Control>(parent);
    control->SetBounds(left, top, width, height);
    control->SetTabOrder(tab);
    return control;
}

}  // namespace

TForm1::TForm1() {
    SetCaption("g");
    SetPosition(192, 107);
    SetClientSize(368, 416);

    GroupBox1 = Place<TGroupBox>(this, 8, 8, 353, 49, 0);
    GroupBox1->SetCaption("Исходная папка с документами Word");
    Edit1 = Place<TEdit>(GroupBox1, 8, 16, 257, 21, 0);
    Edit1->SetText("Edit1");
    Button1 = Place<TButton>(GroupBox1, 270, 16, 75, 25, 1);
    Button1->SetCaption("Обзор");

    GroupBox2 = Place<TGroupBox>(this, 8, 64, 353, 49, 1);
    GroupBox2->SetCaption("Имя результирующего файла");
    Button2 = Place<TButton>(GroupBox2, 270, 16, 75, 25, 0);
    Button2->SetCaption("Обзор");
    Edit2 = Place<TEdit>(GroupBox2, 8, 16, 257, 21, 1);
    Edit2->SetText("Edit2");

    GroupBox3 = Place<TGroupBox>(this, 8, 120, 265, 89, 2);
    GroupBox3->SetCaption("Параметры");
    CheckBox2 = Place<TCheckBox>(GroupBox3, 8, 16, 249, 17, 0);
    CheckBox2->SetCaption("По окончании слияния завершить  работу");
    CheckBox1 = Place<TCheckBox>(GroupBox3, 8, 64, 249, 17, 1);
    CheckBox1->SetCaption("Запоминать параметры");
    CheckBox1->SetChecked(true);
    CheckBox3 = Place<TCheckBox>(GroupBox3, 8, 32, 249, 17, 2);
    CheckBox3->SetCaption("Показывать процесс работы");
    CheckBox3->SetChecked(true);
    CheckBox4 = Place<TCheckBox>(GroupBox3, 8, 48, 241, 17, 3);
    CheckBox4->SetCaption("Не закрывать Word по завершении работы");

    Button4 = Place<TButton>(this, 285, 184, 75, 25, 3);
    Button4->SetCaption("Закрыть");
    Button3 = Place<TButton>(this, 285, 128, 75, 49, 4);
    Button3->SetCaption("Слияние");
    Memo1 = Place<TMemo>(this, 8, 216, 353, 193, 5);
    Memo1->Add("Memo1");

    SaveDialog1 = Own<TSaveDialog>(this);
    SaveDialog1->DefaultExt = "*.doc";
    SaveDialog1->Filter = "Документы Word|*.doc|Все файлы|*.*";
    SaveDialog1->Options = ofOverwritePrompt | ofPathMustExist | ofNoNetworkButton;

    Timer1 = Own<TTimer>(this);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(1000);

    OnCreate = std::bind_front(&TForm1::FormCreate, this);
    OnClose = std::bind_front(&TForm1::FormClose, this);
    OnDestroy = std::bind_front(&TForm1::FormDestroy, this);
    Edit1->OnChange = std::bind_front(&TForm1::Edit1Change, this);
    Edit2->OnChange = std::bind_front(&TForm1::Edit2Change, this);
    Button1->OnClick = std::bind_front(&TForm1::Button1Click, this);
    Button2->OnClick = std::bind_front(&TForm1::Button2Click, this);
    Button4->OnClick = std::bind_front(&TForm1::Button4Click, this);
    Button3->OnClick = std::bind_front(&TForm1::MergeClick, this);
    Timer1->OnTimer = std::bind_front(&TForm1::Timer1Timer, this);
    AcceptDroppedPaths(*this);
    DescribeControls(*this);
}

// A check that fell due during the merge would run after it and clear its
// log; the one the tidying asked for has nothing new to check.
void TForm1::MergeClick(TObject* Sender) {
    const TBusyCursor busy;
    DropTidyingCheck(*this);
    Button3Click(Sender);
}

void TForm1::FormCreate(TObject*) {
    SearchAttr = faReadOnly | faHidden | faSysFile | faVolumeID | faArchive;
    DocList = new TStringList;
    Edit1->SetText("");
    Button1->SetEnabled(false);
    Edit1->SetEnabled(false);
    Edit2->SetText("");
    Button2->SetEnabled(false);
    Edit2->SetEnabled(false);
    Memo1->Clear();
    Button3->SetEnabled(false);
    Timer1->SetEnabled(true);
    SettingsReg = new TRegistry;
    SettingsReg->SetRootKey(HKEY_CURRENT_USER);
    LoadSettings(*this);
    SettleEndedRun();
    Edit1->SetText(SourcePath);
    Edit2->SetText(DestFile);
}

void TForm1::Button4Click(TObject*) { Close(); }

// Must run after FormClose, which still writes through SettingsReg.
void TForm1::FormDestroy(TObject*) {
    delete SettingsReg;
    SettingsReg = nullptr;
    delete DocList;
    DocList = nullptr;
}
