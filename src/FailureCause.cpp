// What the error says is the engine's own, in its words; what the user can
// do something about is told from the error's kind and from what the file
// system shows once the failure is there.
#include "FailureCause.h"

#include "Automation.h"
#include "Files.h"
#include "PathHelpers.h"
#include "SourceCheck.h"

namespace {

const String Prefix = "Причина: ";

String Message(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "неизвестная ошибка";
    }
}

template <class TError>
bool Is(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

String RunFailureCause(const std::exception_ptr& failure, const String& result) {
    if (Is<EServerMissing>(failure))
        return Prefix + "не установлен " + SystemServerName + ", который выполняет слияние; " + SystemServerAdvice + ".";
    if (FileHeldElsewhere(result))
        return Prefix + "файл " + result + " открыт в другой программе; закройте его там и повторите слияние.";
    switch (FolderWrite(FolderPart(result))) {
    case TFolderWrite::Denied:
        return Prefix + "в папку " + FolderPart(result) + " нельзя записывать; выберите другую папку для результата.";
    case TFolderWrite::Full:
        return Prefix + "на диске с папкой " + FolderPart(result) + " нет места; освободите место и повторите слияние.";
    case TFolderWrite::Possible: break;
    }
    return Prefix + Message(failure);
}

String InsertionFailureCause(const std::exception_ptr& failure, const String& document) {
    if (!FileExists(document)) return Prefix + "файла больше нет в папке: его удалили или переименовали.";
    if (FileHeldElsewhere(document))
        return Prefix + "файл открыт в другой программе; закройте его там и повторите слияние.";
    if (!FileReadable(document)) return Prefix + "нет прав на чтение файла.";
    if (Is<EEncryptedSource>(failure))
        return Prefix + "файл защищён паролем; снимите защиту в Word или уберите файл из папки.";
    return Prefix + SystemServerName + " не может прочитать этот файл: он повреждён или не является документом Word (" +
           Message(failure) + ").";
}
