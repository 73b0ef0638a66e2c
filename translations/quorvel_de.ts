<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>About</name>
    <message>
        <source>By : </source>
        <translation>Von: </translation>
    </message>
    <message>
        <source>Quorvel 1.0 Homepage</source>
        <translation>Quorvel 1.0 Webseite</translation>
    </message>
    <message>
        <source>Send me an E-mail</source>
        <translation>Schreiben Sie mir eine E-Mail</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Über Qt</translation>
    </message>
</context>
<context>
    <name>AliasDialog</name>
    <message>
        <source>Enter an alias for the directory </source>
        <translation>Alias für den Ordner eingeben: </translation>
    </message>
    <message>
        <source>&amp;add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>Alias for the application </source>
        <translation>Alias für das Programm </translation>
    </message>
    <message>
        <source>Alias for the directory </source>
        <translation>Alias für den Ordner </translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>You must specify an alias !</source>
        <translation>Sie müssen einen Alias angeben!</translation>
    </message>
    <message>
        <source>&quot;ERREUR&quot; cannot be used as an alias !</source>
        <translation>„ERREUR“ kann nicht als Alias verwendet werden!</translation>
    </message>
</context>
<context>
    <name>EventEditor</name>
    <message>
        <source>Add an event</source>
        <translation>Ereignis hinzufügen</translation>
    </message>
    <message>
        <source>Event to add : </source>
        <translation>Neues Ereignis: </translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>Edit an event</source>
        <translation>Ereignis bearbeiten</translation>
    </message>
    <message>
        <source>Event : </source>
        <translation>Ereignis: </translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>You must specify a note to add !</source>
        <translation>Sie müssen eine Notiz angeben!</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>Di</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Mi</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>Do</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>So</translation>
    </message>
</context>
<context>
    <name>FailureTexts</name>
    <message>
        <source>Accès au fichier refusé</source>
        <translation>Zugriff auf Datei verweigert</translation>
    </message>
    <message>
        <source>Nom de fichier incorrect</source>
        <translation>Ungültiger Dateiname</translation>
    </message>
    <message>
        <source>Fichier introuvable</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Trop de fichiers ouverts</source>
        <translation>Zu viele geöffnete Dateien</translation>
    </message>
    <message>
        <source>Erreur E/S %s</source>
        <translation>E/A-Fehler %s</translation>
    </message>
    <message>
        <source>Type de données incorrect pour &apos;Recent&apos;</source>
        <translation>Ungültiger Datentyp für &apos;Recent&apos;</translation>
    </message>
    <message>
        <source>No screen saver can be started: xdg-screensaver is not installed.</source>
        <translation>Es kann kein Bildschirmschoner gestartet werden: xdg-screensaver ist nicht installiert.</translation>
    </message>
    <message>
        <source>No valid Screen Saver registered in &quot;system.ini&quot;.</source>
        <translation>In „system.ini“ ist kein gültiger Bildschirmschoner eingetragen.</translation>
    </message>
    <message>
        <source>The screen saver could not be started.</source>
        <translation>Der Bildschirmschoner konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Start at login cannot be switched on: the entry that starts Quorvel cannot be written (error %s).</source>
        <translation>Der Start beim Anmelden kann nicht eingeschaltet werden: Der Eintrag, der Quorvel startet, kann nicht geschrieben werden (Fehler %s).</translation>
    </message>
    <message>
        <source>Start at login cannot be switched on: the path of Quorvel&apos;s program holds a character that the desktop&apos;s autostart entry cannot pass on (%, &quot;, `, $, \, a control character or a byte that is no UTF-8). Move the program to a folder whose path has none of them.</source>
        <translation>Der Start beim Anmelden kann nicht eingeschaltet werden: Der Pfad von Quorvels Programm enthält ein Zeichen, das der Autostart-Eintrag des Desktops nicht weitergeben kann (%, &quot;, `, $, \, ein Steuerzeichen oder ein Byte, das kein UTF-8 ist). Verschieben Sie das Programm in einen Ordner, dessen Pfad keines davon enthält.</translation>
    </message>
    <message>
        <source>Start at login cannot be switched off: the entry that starts Quorvel cannot be removed (error %s).</source>
        <translation>Der Start beim Anmelden kann nicht ausgeschaltet werden: Der Eintrag, der Quorvel startet, kann nicht entfernt werden (Fehler %s).</translation>
    </message>
    <message>
        <source>Ne peut écrire dans %s</source>
        <translation>Kann nicht in %s schreiben</translation>
    </message>
    <message>
        <source>&apos;%s&apos; n&apos;est pas une valeur entière correcte</source>
        <translation>&apos;%s&apos; ist kein gültiger ganzzahliger Wert</translation>
    </message>
    <message>
        <source>The settings file %s is larger than 256 MiB; it is not read and not saved</source>
        <translation>Die Einstellungsdatei %s ist größer als 256 MiB; sie wird weder gelesen noch gespeichert</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>sie ist ein Ordner</translation>
    </message>
    <message>
        <source>it is no regular file but a FIFO, a device or a socket</source>
        <translation>sie ist keine gewöhnliche Datei, sondern ein FIFO, ein Gerät oder ein Socket</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>its symbolic links lead round in a loop</source>
        <translation>ihre symbolischen Verknüpfungen bilden eine Schleife</translation>
    </message>
    <message>
        <source>it is a symbolic link into a folder that does not exist</source>
        <translation>sie ist eine symbolische Verknüpfung in einen Ordner, den es nicht gibt</translation>
    </message>
    <message>
        <source>the system refuses to open it</source>
        <translation>das System verweigert das Öffnen</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read (%2); the lists start empty and cannot be saved</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden (%2); die Listen beginnen leer und können nicht gespeichert werden</translation>
    </message>
    <message>
        <source>The settings file %1 is neither read nor saved: %2 could be changed by another user (it must be yours or root&apos;s, and writable by no one else)</source>
        <translation>Die Einstellungsdatei %1 wird weder gelesen noch gespeichert: %2 könnte von einem anderen Benutzer geändert werden (es muss Ihnen oder root gehören und darf für niemanden sonst beschreibbar sein)</translation>
    </message>
    <message>
        <source>%s could be changed by another user</source>
        <translation>%s könnte von einem anderen Benutzer geändert werden</translation>
    </message>
    <message>
        <source>something that is no plain file has its name</source>
        <translation>etwas, das keine gewöhnliche Datei ist, trägt ihren Namen</translation>
    </message>
    <message>
        <source>a file of another user has its name</source>
        <translation>eine Datei eines anderen Benutzers trägt ihren Namen</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>das Dateisystem ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>access is denied</source>
        <translation>der Zugriff wird verweigert</translation>
    </message>
    <message>
        <source>error %s</source>
        <translation>Fehler %s</translation>
    </message>
    <message>
        <source>Quorvel cannot make its lock file %1: %2.</source>
        <translation>Quorvel kann seine Sperrdatei %1 nicht anlegen: %2.</translation>
    </message>
    <message>
        <source>UTF-16 text with an odd number of bytes</source>
        <translation>UTF-16-Text mit einer ungeraden Anzahl von Bytes</translation>
    </message>
    <message>
        <source>UTF-16 text with an unpaired surrogate</source>
        <translation>UTF-16-Text mit einem ungepaarten Surrogat</translation>
    </message>
    <message>
        <source>UTF-32 text</source>
        <translation>UTF-32-Text</translation>
    </message>
    <message>
        <source>NUL bytes at its start without a byte-order mark</source>
        <translation>NUL-Bytes am Anfang ohne Byte-Order-Mark</translation>
    </message>
    <message>
        <source>text in an unknown encoding</source>
        <translation>Text in einer unbekannten Kodierung</translation>
    </message>
    <message>
        <source>The settings file %1 holds %2, which cannot be read; it is not read and not saved</source>
        <translation>Die Einstellungsdatei %1 enthält %2, was nicht gelesen werden kann; sie wird weder gelesen noch gespeichert</translation>
    </message>
    <message>
        <source>%1: the file holds %2, which cannot be read</source>
        <translation>%1: Die Datei enthält %2, was nicht gelesen werden kann</translation>
    </message>
    <message>
        <source>Valeur d&apos;entrée incorrecte. Utiliser Echap pour abandonner les modifications</source>
        <translation>Ungültiger Eingabewert. Verwenden Sie Esc, um die Änderungen zu verwerfen</translation>
    </message>
    <message>
        <source>An unexpected failure occurred</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten</translation>
    </message>
    <message>
        <source>Another program holds the key %s, so it does not open Quorvel&apos;s menu. Choose another one for Hotkey= in the [Options] section of the settings file.</source>
        <translation>Ein anderes Programm belegt die Taste %s, daher öffnet sie Quorvels Menü nicht. Wählen Sie eine andere für Hotkey= im Abschnitt [Options] der Einstellungsdatei.</translation>
    </message>
    <message>
        <source>This desktop lets no program take the key %s for itself. Bind the command &quot;quorvel --menu&quot; to it in the desktop&apos;s keyboard settings.</source>
        <translation>Dieser Desktop lässt kein Programm die Taste %s für sich belegen. Weisen Sie ihr in den Tastatureinstellungen des Desktops den Befehl „quorvel --menu“ zu.</translation>
    </message>
    <message>
        <source>&quot;%s&quot; (Hotkey= in the [Options] section of the settings file) is no key combination that Quorvel can take, such as Ctrl+Alt+Space.</source>
        <translation>„%s“ (Hotkey= im Abschnitt [Options] der Einstellungsdatei) ist keine Tastenkombination, die Quorvel belegen kann, wie etwa Ctrl+Alt+Space.</translation>
    </message>
    <message>
        <source>No system tray is there to show Quorvel&apos;s icon. Its menu comes up with the command &quot;quorvel --menu&quot; (bind it to a key in the desktop&apos;s keyboard settings); &quot;quorvel --manage&quot; opens the manage dialog. A tray (on GNOME, the AppIndicator extension) shows the icon as soon as it starts.</source>
        <translation>Es gibt keinen Infobereich, der Quorvels Symbol zeigt. Sein Menü öffnet der Befehl „quorvel --menu“ (weisen Sie ihn in den Tastatureinstellungen des Desktops einer Taste zu); „quorvel --manage“ öffnet das Verwaltungsfenster. Ein Infobereich (unter GNOME die Erweiterung AppIndicator) zeigt das Symbol, sobald er startet.</translation>
    </message>
    <message>
        <source>Another program holds the key %s, so it does not open Quorvel&apos;s quick find. Choose another one for FindHotkey= in the [Options] section of the settings file.</source>
        <translation>Ein anderes Programm belegt die Taste %s, daher öffnet sie Quorvels Schnellsuche nicht. Wählen Sie eine andere für FindHotkey= im Abschnitt [Options] der Einstellungsdatei.</translation>
    </message>
    <message>
        <source>This desktop lets no program take the key %s for itself. Bind the command &quot;quorvel --find&quot; to it in the desktop&apos;s keyboard settings.</source>
        <translation>Dieser Desktop lässt kein Programm die Taste %s für sich belegen. Weisen Sie ihr in den Tastatureinstellungen des Desktops den Befehl „quorvel --find“ zu.</translation>
    </message>
    <message>
        <source>&quot;%s&quot; (FindHotkey= in the [Options] section of the settings file) is no key combination that Quorvel can take, such as Ctrl+Alt+F.</source>
        <translation>„%s“ (FindHotkey= im Abschnitt [Options] der Einstellungsdatei) ist keine Tastenkombination, die Quorvel belegen kann, wie etwa Ctrl+Alt+F.</translation>
    </message>
</context>
<context>
    <name>ManageDialog</name>
    <message>
        <source>Directory is already listed !</source>
        <translation>Der Ordner ist bereits aufgeführt!</translation>
    </message>
    <message>
        <source>ALIAS : </source>
        <translation>ALIAS: </translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OneCopy</name>
    <message>
        <source>Quorvel is already running.</source>
        <translation>Quorvel läuft bereits.</translation>
    </message>
</context>
<context>
    <name>QuickFind</name>
    <message>
        <source>Type words of an alias</source>
        <translation>Wörter eines Alias eingeben</translation>
    </message>
</context>
<context>
    <name>SaveFailed</name>
    <message>
        <source>Keep editing to try again later, or close the window without saving: the changes made since it was opened are then lost.</source>
        <translation>Bearbeiten Sie weiter, um es später erneut zu versuchen, oder schließen Sie das Fenster ohne Speichern: Die Änderungen seit dem Öffnen gehen dann verloren.</translation>
    </message>
    <message>
        <source>&amp;Close without saving</source>
        <translation>Ohne Speichern &amp;schließen</translation>
    </message>
    <message>
        <source>&amp;Keep editing</source>
        <translation>&amp;Weiter bearbeiten</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Start at &amp;login</source>
        <translation>Beim &amp;Anmelden starten</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Quorvel 1.0 - Manage directories</source>
        <translation>Quorvel 1.0 - Ordner verwalten</translation>
    </message>
    <message>
        <source>  &amp;Add       </source>
        <translation>  &amp;Neu</translation>
    </message>
    <message>
        <source> &amp;Remove  </source>
        <translation> &amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source> A&amp;bout    </source>
        <translation> Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;Minimize</source>
        <translation>&amp;Ablegen</translation>
    </message>
    <message>
        <source>Registered Directories and Files</source>
        <translation>Registrierte Ordner und Dateien</translation>
    </message>
    <message>
        <source>Double-click an item to modify it&apos;s alias.</source>
        <translation>Doppelklicken Sie auf einen Eintrag, um seinen Alias zu ändern.</translation>
    </message>
    <message>
        <source>Clear Directories List ?</source>
        <translation>Ordnerliste leeren?</translation>
    </message>
    <message>
        <source>Are tyou sure you want to clear all listes directories ?</source>
        <translation>Möchten Sie wirklich alle aufgeführten Ordner aus der Liste entfernen?</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Choose a directory to add</source>
        <translation>Hinzuzufügenden Ordner wählen</translation>
    </message>
    <message>
        <source>Launch list</source>
        <translation>Startliste</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
</context>
<context>
    <name>TForm3</name>
    <message>
        <source>About ...</source>
        <translation>Über ...</translation>
    </message>
    <message>
        <source>Readme</source>
        <translation>Liesmich</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>TForm4</name>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
</context>
<context>
    <name>TForm6</name>
    <message>
        <source>Directory alias</source>
        <translation>Ordneralias</translation>
    </message>
    <message>
        <source>Type an alias for this directory : </source>
        <translation>Alias für diesen Ordner eingeben: </translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>Alias</source>
        <translation>Alias</translation>
    </message>
</context>
<context>
    <name>TForm7</name>
    <message>
        <source>Quorvel&apos;s Reminder</source>
        <translation>Quorvels Erinnerungen</translation>
    </message>
    <message>
        <source>    &amp;Add  </source>
        <translation>  &amp;Hinzufügen</translation>
    </message>
    <message>
        <source>  &amp;Delete</source>
        <translation>  &amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>No time</source>
        <translation>Keine Uhrzeit</translation>
    </message>
    <message>
        <source>No note</source>
        <translation>Keine Notiz</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Ereignisse</translation>
    </message>
</context>
<context>
    <name>TForm8</name>
    <message>
        <source>Add an event</source>
        <translation>Ereignis hinzufügen</translation>
    </message>
    <message>
        <source>Event to add : </source>
        <translation>Neues Ereignis: </translation>
    </message>
    <message>
        <source>Remind me at : </source>
        <translation>Erinnern um: </translation>
    </message>
    <message>
        <source>  &amp;Add    </source>
        <translation>  &amp;Hinzufügen</translation>
    </message>
    <message>
        <source>  &amp;Cancel</source>
        <translation>  &amp;Abbrechen</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Reminder time</source>
        <translation>Erinnerungszeit</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>&amp;Once on</source>
        <translation>&amp;Einmal am</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
</context>
<context>
    <name>TForm9</name>
    <message>
        <source>Quorvel 1.0 Reminder</source>
        <translation>Quorvel 1.0 Erinnerung</translation>
    </message>
    <message>
        <source>  &amp;OK</source>
        <translation>  &amp;OK</translation>
    </message>
    <message>
        <source>&amp;Snooze</source>
        <translation>&amp;Schlummern</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>Snooze for</source>
        <translation>Erneut erinnern in</translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Utils</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>&amp;Manage Directories and Applications</source>
        <translation>Ordner und Programme &amp;verwalten</translation>
    </message>
    <message>
        <source>&amp;About Quorvel</source>
        <translation>&amp;Über Quorvel</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Clear &quot;Documents&quot; menu</source>
        <translation>Menü „Dokumente“ &amp;leeren</translation>
    </message>
    <message>
        <source>Start &amp;Screen Saver</source>
        <translation>&amp;Bildschirmschoner starten</translation>
    </message>
    <message>
        <source>Quorvel&apos;s Event &amp;Reminder</source>
        <translation>Quorvels &amp;Terminerinnerung</translation>
    </message>
</context>
<context>
    <name>WindowRecovery</name>
    <message>
        <source>Unsaved changes from the last run were restored.</source>
        <translation>Nicht gespeicherte Änderungen des letzten Laufs wurden wiederhergestellt.</translation>
    </message>
</context>
</TS>
