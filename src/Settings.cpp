// The settings remembered between runs: loaded while the window is created,
// saved when it closes. No failure of the store reaches the user.
#include "Unit1.h"

namespace {

const String ConfigKey = "Software\\Quirebind\\config";

void OpenOrCreateConfigKey() {
    if (SettingsReg->OpenKey(ConfigKey)) return;
    SettingsReg->CreateKey(ConfigKey);
    SettingsReg->OpenKey(ConfigKey);
}

// What was read before an error stays.
void LoadRemembered(TForm1& form) {
    try {
        SourcePath = SettingsReg->ReadString("sour_path");
        form.Edit1->SetEnabled(true);
        form.Button1->SetEnabled(true);
        DestFile = SettingsReg->ReadString("dest_file");
        form.Edit2->SetEnabled(true);
        form.Button2->SetEnabled(true);
        form.CheckBox2->SetChecked(SettingsReg->ReadBool("shutdown_on_complite"));
        form.CheckBox3->SetChecked(SettingsReg->ReadBool("show_ms_word"));
        form.CheckBox4->SetChecked(SettingsReg->ReadBool("dnot_close_ms_word"));
    } catch (...) {
        // A missing or mistyped value ends the reading.
    }
}

void SaveAll(const TForm1& form) {
    OpenOrCreateConfigKey();
    SettingsReg->WriteString("sour_path", SourcePath);
    SettingsReg->WriteString("dest_file", DestFile);
    SettingsReg->WriteBool("save_config", form.CheckBox1->Checked());
    SettingsReg->WriteBool("shutdown_on_complite", form.CheckBox2->Checked());
    SettingsReg->WriteBool("show_ms_word", form.CheckBox3->Checked());
    SettingsReg->WriteBool("dnot_close_ms_word", form.CheckBox4->Checked());
    SettingsReg->CloseKey();
}

void SaveChoiceOnly() {
    OpenOrCreateConfigKey();
    SettingsReg->WriteBool("save_config", false);
    SettingsReg->CloseKey();
}

}  // namespace

void LoadSettings(TForm1& form) {
    if (!SettingsReg->OpenKey(ConfigKey)) return;
    try {
        form.CheckBox1->SetChecked(SettingsReg->ReadBool("save_config"));
        if (form.CheckBox1->Checked()) LoadRemembered(form);
        SettingsReg->CloseKey();
    } catch (...) {
        // Without a readable choice nothing is loaded.
    }
}

void TForm1::FormClose(TObject*) {
    try {
        if (CheckBox1->Checked())
            SaveAll(*this);
        else
            SaveChoiceOnly();
    } catch (...) {
        // Closing is never held up by the store; what was written stays.
    }
}
