#include "common/FailureTexts.h"

#include "common/Failure.h"

namespace quorvel {

std::string failureText(const SystemFailure& failure) {
    switch (failure.code) {
    case FailureCode::None:
        return {};
    case FailureCode::AccessDenied:
        return "Accès au fichier refusé";
    case FailureCode::BadFileName:
        return "Nom de fichier incorrect";
    case FailureCode::FileNotFound:
        return "Fichier introuvable";
    case FailureCode::TooManyOpenFiles:
        return "Trop de fichiers ouverts";
    case FailureCode::InputOutput:
        return "Erreur E/S " + std::to_string(failure.systemNumber);
    case FailureCode::WrongRecentValueType:
        return "Type de données incorrect pour 'Recent'";
    case FailureCode::NoScreenSaverProgram:
        return "No screen saver can be started: xdg-screensaver is not installed.";
    case FailureCode::NoScreenSaverRegistered:
        return "No valid Screen Saver registered in \"system.ini\".";
    case FailureCode::ScreenSaverNotStarted:
        return "The screen saver could not be started.";
    case FailureCode::StartAtLoginNotOn:
        return "Start at login cannot be switched on: the entry that starts Quorvel cannot be written "
               "(error " +
               std::to_string(failure.systemNumber) + ").";
    case FailureCode::StartAtLoginNotOff:
        return "Start at login cannot be switched off: the entry that starts Quorvel cannot be removed "
               "(error " +
               std::to_string(failure.systemNumber) + ").";
    }
    return {};
}

std::string cannotWriteText(const std::string& path) { return formatText("Ne peut écrire dans %s", path); }

std::string notAnIntegerText(const std::string& text) {
    return formatText("'%s' n'est pas une valeur entière correcte", text);
}

std::string tooLargeText(const std::string& path) {
    return formatText("The settings file %s is larger than 256 MiB; it is not read and not saved", path);
}

namespace {

std::string encodingFaultText(EncodingFault fault) {
    switch (fault) {
    case EncodingFault::None:
        break;
    case EncodingFault::OddLength:
        return "UTF-16 text with an odd number of bytes";
    case EncodingFault::UnpairedSurrogate:
        return "UTF-16 text with an unpaired surrogate";
    case EncodingFault::Utf32:
        return "UTF-32 text";
    case EncodingFault::NulWithoutMark:
        return "NUL bytes at its start without a byte-order mark";
    }
    return "text in an unknown encoding";
}

}  // namespace

std::string unreadableEncodingText(const std::string& path, EncodingFault fault) {
    return formatText("The settings file %s holds ", path) + encodingFaultText(fault) +
           ", which cannot be read; it is not read and not saved";
}

std::string cannotWriteEncodingText(const std::string& path, EncodingFault fault) {
    return cannotWriteText(path) + ": the file holds " + encodingFaultText(fault) + ", which cannot be read";
}

std::string invalidInputText() {
    return "Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications";
}

std::string unexpectedFailureText() { return "An unexpected failure occurred"; }

}  // namespace quorvel
