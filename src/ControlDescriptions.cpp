// What assistive technology reads for each control: the fields are named by
// their group's caption, the log by what it is; every control says what it
// is for.
#include "Unit1.h"

#include <utility>

void DescribeControls(TForm1& form) {
    form.Edit1->SetAccessibleName(form.GroupBox1->Caption());
    form.Edit2->SetAccessibleName(form.GroupBox2->Caption());
    form.Memo1->SetAccessibleName("Журнал");
    const std::pair<TWinControl*, const char*> descriptions[] = {
        {form.GroupBox1, "Папка, документы Word которой объединяются"},
        {form.Edit1, "Путь к папке; её документы вставляются в порядке имён"},
        {form.Button1, "Выбрать исходную папку"},
        {form.GroupBox2, "Документ, в который записывается результат"},
        {form.Edit2, "Путь к документу Word, в который записывается результат"},
        {form.Button2, "Выбрать результирующий файл"},
        {form.GroupBox3, "Параметры слияния"},
        {form.CheckBox2, "Закрыть программу, когда слияние закончится"},
        {form.CheckBox1, "Сохранить пути и параметры до следующего запуска"},
        {form.CheckBox3, "Показывать окно Word, пока идёт слияние"},
        {form.CheckBox4, "Оставить Word открытым после слияния"},
        {form.Button4, "Закрыть программу"},
        {form.Button3, "Объединить документы папки в результирующий файл"},
        {form.Memo1, "Ход проверки и слияния, строка за строкой"},
    };
    for (const auto& [control, description] : descriptions) control->SetAccessibleDescription(description);
}
