<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>About</name>
    <message>
        <source>By : </source>
        <translation>Par : </translation>
    </message>
    <message>
        <source>Quorvel 1.0 Homepage</source>
        <translation>Site web de Quorvel 1.0</translation>
    </message>
    <message>
        <source>Send me an E-mail</source>
        <translation>Envoyez-moi un e-mail</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>À propos de Qt</translation>
    </message>
</context>
<context>
    <name>AliasDialog</name>
    <message>
        <source>Enter an alias for the directory </source>
        <translation>Entrez un alias pour le dossier </translation>
    </message>
    <message>
        <source>&amp;add</source>
        <translation>&amp;Ajouter</translation>
    </message>
    <message>
        <source>Alias for the application </source>
        <translation>Alias de l&apos;application </translation>
    </message>
    <message>
        <source>Alias for the directory </source>
        <translation>Alias du dossier </translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>You must specify an alias !</source>
        <translation>Vous devez indiquer un alias !</translation>
    </message>
    <message>
        <source>&quot;ERREUR&quot; cannot be used as an alias !</source>
        <translation>« ERREUR » ne peut pas servir d&apos;alias !</translation>
    </message>
</context>
<context>
    <name>EventEditor</name>
    <message>
        <source>Add an event</source>
        <translation>Ajouter un événement</translation>
    </message>
    <message>
        <source>Event to add : </source>
        <translation>Événement à ajouter : </translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Ajouter</translation>
    </message>
    <message>
        <source>Edit an event</source>
        <translation>Modifier un événement</translation>
    </message>
    <message>
        <source>Event : </source>
        <translation>Événement : </translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>You must specify a note to add !</source>
        <translation>Vous devez indiquer une note à ajouter !</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>lun</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>mar</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>mer</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>jeu</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>ven</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>sam</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>dim</translation>
    </message>
</context>
<context>
    <name>FailureTexts</name>
    <message>
        <source>Accès au fichier refusé</source>
        <translation>Accès au fichier refusé</translation>
    </message>
    <message>
        <source>Nom de fichier incorrect</source>
        <translation>Nom de fichier incorrect</translation>
    </message>
    <message>
        <source>Fichier introuvable</source>
        <translation>Fichier introuvable</translation>
    </message>
    <message>
        <source>Trop de fichiers ouverts</source>
        <translation>Trop de fichiers ouverts</translation>
    </message>
    <message>
        <source>Erreur E/S %s</source>
        <translation>Erreur E/S %s</translation>
    </message>
    <message>
        <source>Type de données incorrect pour &apos;Recent&apos;</source>
        <translation>Type de données incorrect pour &apos;Recent&apos;</translation>
    </message>
    <message>
        <source>No screen saver can be started: xdg-screensaver is not installed.</source>
        <translation>Aucun économiseur d&apos;écran ne peut être lancé : xdg-screensaver n&apos;est pas installé.</translation>
    </message>
    <message>
        <source>No valid Screen Saver registered in &quot;system.ini&quot;.</source>
        <translation>Aucun économiseur d&apos;écran valide n&apos;est inscrit dans « system.ini ».</translation>
    </message>
    <message>
        <source>The screen saver could not be started.</source>
        <translation>L&apos;économiseur d&apos;écran n&apos;a pas pu être lancé.</translation>
    </message>
    <message>
        <source>Start at login cannot be switched on: the entry that starts Quorvel cannot be written (error %s).</source>
        <translation>Le lancement à l&apos;ouverture de session ne peut pas être activé : l&apos;entrée qui lance Quorvel ne peut pas être écrite (erreur %s).</translation>
    </message>
    <message>
        <source>Start at login cannot be switched on: the path of Quorvel&apos;s program holds a character that the desktop&apos;s autostart entry cannot pass on (%, &quot;, `, $, \, a control character or a byte that is no UTF-8). Move the program to a folder whose path has none of them.</source>
        <translation>Le lancement à l&apos;ouverture de session ne peut pas être activé : le chemin du programme de Quorvel contient un caractère que l&apos;entrée de démarrage automatique du bureau ne sait pas transmettre (%, &quot;, `, $, \, un caractère de contrôle ou un octet qui n&apos;est pas de l&apos;UTF-8). Déplacez le programme dans un dossier dont le chemin n&apos;en contient aucun.</translation>
    </message>
    <message>
        <source>Start at login cannot be switched off: the entry that starts Quorvel cannot be removed (error %s).</source>
        <translation>Le lancement à l&apos;ouverture de session ne peut pas être désactivé : l&apos;entrée qui lance Quorvel ne peut pas être supprimée (erreur %s).</translation>
    </message>
    <message>
        <source>Ne peut écrire dans %s</source>
        <translation>Ne peut écrire dans %s</translation>
    </message>
    <message>
        <source>&apos;%s&apos; n&apos;est pas une valeur entière correcte</source>
        <translation>&apos;%s&apos; n&apos;est pas une valeur entière correcte</translation>
    </message>
    <message>
        <source>The settings file %s is larger than 256 MiB; it is not read and not saved</source>
        <translation>Le fichier de paramètres %s dépasse 256 Mio ; il n&apos;est ni lu ni enregistré</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>c&apos;est un dossier</translation>
    </message>
    <message>
        <source>it is no regular file but a FIFO, a device or a socket</source>
        <translation>ce n&apos;est pas un fichier ordinaire mais un FIFO, un périphérique ou un socket</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permission refusée</translation>
    </message>
    <message>
        <source>its symbolic links lead round in a loop</source>
        <translation>ses liens symboliques tournent en boucle</translation>
    </message>
    <message>
        <source>it is a symbolic link into a folder that does not exist</source>
        <translation>c&apos;est un lien symbolique vers un dossier qui n&apos;existe pas</translation>
    </message>
    <message>
        <source>the system refuses to open it</source>
        <translation>le système refuse de l&apos;ouvrir</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read (%2); the lists start empty and cannot be saved</source>
        <translation>Le fichier de paramètres %1 ne peut pas être lu (%2) ; les listes commencent vides et ne peuvent pas être enregistrées</translation>
    </message>
    <message>
        <source>The settings file %1 is neither read nor saved: %2 could be changed by another user (it must be yours or root&apos;s, and writable by no one else)</source>
        <translation>Le fichier de paramètres %1 n&apos;est ni lu ni enregistré : %2 pourrait être modifié par un autre utilisateur (il doit vous appartenir ou appartenir à root, et n&apos;être modifiable par personne d&apos;autre)</translation>
    </message>
    <message>
        <source>%s could be changed by another user</source>
        <translation>%s pourrait être modifié par un autre utilisateur</translation>
    </message>
    <message>
        <source>something that is no plain file has its name</source>
        <translation>quelque chose qui n&apos;est pas un fichier ordinaire porte son nom</translation>
    </message>
    <message>
        <source>a file of another user has its name</source>
        <translation>un fichier d&apos;un autre utilisateur porte son nom</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>le système de fichiers est en lecture seule</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>le disque est plein</translation>
    </message>
    <message>
        <source>access is denied</source>
        <translation>l&apos;accès est refusé</translation>
    </message>
    <message>
        <source>error %s</source>
        <translation>erreur %s</translation>
    </message>
    <message>
        <source>Quorvel cannot make its lock file %1: %2.</source>
        <translation>Quorvel ne peut pas créer son fichier de verrou %1 : %2.</translation>
    </message>
    <message>
        <source>UTF-16 text with an odd number of bytes</source>
        <translation>du texte UTF-16 d&apos;un nombre impair d&apos;octets</translation>
    </message>
    <message>
        <source>UTF-16 text with an unpaired surrogate</source>
        <translation>du texte UTF-16 avec un demi-caractère de substitution isolé</translation>
    </message>
    <message>
        <source>UTF-32 text</source>
        <translation>du texte UTF-32</translation>
    </message>
    <message>
        <source>NUL bytes at its start without a byte-order mark</source>
        <translation>des octets NUL à son début sans marque d&apos;ordre des octets</translation>
    </message>
    <message>
        <source>text in an unknown encoding</source>
        <translation>du texte dans un codage inconnu</translation>
    </message>
    <message>
        <source>The settings file %1 holds %2, which cannot be read; it is not read and not saved</source>
        <translation>Le fichier de paramètres %1 contient %2, qui ne peut pas être lu ; il n&apos;est ni lu ni enregistré</translation>
    </message>
    <message>
        <source>%1: the file holds %2, which cannot be read</source>
        <translation>%1 : le fichier contient %2, qui ne peut pas être lu</translation>
    </message>
    <message>
        <source>Valeur d&apos;entrée incorrecte. Utiliser Echap pour abandonner les modifications</source>
        <translation>Valeur d&apos;entrée incorrecte. Utiliser Echap pour abandonner les modifications</translation>
    </message>
    <message>
        <source>An unexpected failure occurred</source>
        <translation>Une erreur inattendue s&apos;est produite</translation>
    </message>
    <message>
        <source>Another program holds the key %s, so it does not open Quorvel&apos;s menu. Choose another one for Hotkey= in the [Options] section of the settings file.</source>
        <translation>Un autre programme tient la touche %s : elle n&apos;ouvre donc pas le menu de Quorvel. Choisissez-en une autre pour Hotkey= dans la section [Options] du fichier de paramètres.</translation>
    </message>
    <message>
        <source>This desktop lets no program take the key %s for itself. Bind the command &quot;quorvel --menu&quot; to it in the desktop&apos;s keyboard settings.</source>
        <translation>Ce bureau ne laisse aucun programme prendre la touche %s pour lui. Associez-lui la commande « quorvel --menu » dans les réglages du clavier du bureau.</translation>
    </message>
    <message>
        <source>&quot;%s&quot; (Hotkey= in the [Options] section of the settings file) is no key combination that Quorvel can take, such as Ctrl+Alt+Space.</source>
        <translation>« %s » (Hotkey= dans la section [Options] du fichier de paramètres) n&apos;est pas une combinaison de touches que Quorvel puisse prendre, comme Ctrl+Alt+Space.</translation>
    </message>
    <message>
        <source>No system tray is there to show Quorvel&apos;s icon. Its menu comes up with the command &quot;quorvel --menu&quot; (bind it to a key in the desktop&apos;s keyboard settings); &quot;quorvel --manage&quot; opens the manage dialog. A tray (on GNOME, the AppIndicator extension) shows the icon as soon as it starts.</source>
        <translation>Aucune zone de notification n&apos;est là pour montrer l&apos;icône de Quorvel. Son menu s&apos;ouvre avec la commande « quorvel --menu » (associez-la à une touche dans les réglages du clavier du bureau) ; « quorvel --manage » ouvre la fenêtre de gestion. Une zone de notification (sous GNOME, l&apos;extension AppIndicator) montre l&apos;icône dès qu&apos;elle démarre.</translation>
    </message>
    <message>
        <source>Another program holds the key %s, so it does not open Quorvel&apos;s quick find. Choose another one for FindHotkey= in the [Options] section of the settings file.</source>
        <translation>Un autre programme tient la touche %s : elle n&apos;ouvre donc pas la recherche rapide de Quorvel. Choisissez-en une autre pour FindHotkey= dans la section [Options] du fichier de paramètres.</translation>
    </message>
    <message>
        <source>This desktop lets no program take the key %s for itself. Bind the command &quot;quorvel --find&quot; to it in the desktop&apos;s keyboard settings.</source>
        <translation>Ce bureau ne laisse aucun programme prendre la touche %s pour lui. Associez-lui la commande « quorvel --find » dans les réglages du clavier du bureau.</translation>
    </message>
    <message>
        <source>&quot;%s&quot; (FindHotkey= in the [Options] section of the settings file) is no key combination that Quorvel can take, such as Ctrl+Alt+F.</source>
        <translation>« %s » (FindHotkey= dans la section [Options] du fichier de paramètres) n&apos;est pas une combinaison de touches que Quorvel puisse prendre, comme Ctrl+Alt+F.</translation>
    </message>
</context>
<context>
    <name>ManageDialog</name>
    <message>
        <source>Directory is already listed !</source>
        <translation>Ce dossier est déjà dans la liste !</translation>
    </message>
    <message>
        <source>ALIAS : </source>
        <translation>ALIAS : </translation>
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
        <translation>Quorvel est déjà lancé.</translation>
    </message>
</context>
<context>
    <name>QuickFind</name>
    <message>
        <source>Type words of an alias</source>
        <translation>Tapez des mots d&apos;un alias</translation>
    </message>
</context>
<context>
    <name>SaveFailed</name>
    <message>
        <source>Keep editing to try again later, or close the window without saving: the changes made since it was opened are then lost.</source>
        <translation>Continuez la modification pour réessayer plus tard, ou fermez la fenêtre sans enregistrer : les modifications faites depuis son ouverture sont alors perdues.</translation>
    </message>
    <message>
        <source>&amp;Close without saving</source>
        <translation>&amp;Fermer sans enregistrer</translation>
    </message>
    <message>
        <source>&amp;Keep editing</source>
        <translation>&amp;Continuer la modification</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Start at &amp;login</source>
        <translation>Lancer à l&apos;&amp;ouverture de session</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Quorvel 1.0 - Manage directories</source>
        <translation>Quorvel 1.0 - Gérer les dossiers</translation>
    </message>
    <message>
        <source>  &amp;Add       </source>
        <translation>  &amp;Ajouter</translation>
    </message>
    <message>
        <source> &amp;Remove  </source>
        <translation> &amp;Enlever</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>&amp;Vider</translation>
    </message>
    <message>
        <source> A&amp;bout    </source>
        <translation> À &amp;propos</translation>
    </message>
    <message>
        <source>&amp;Minimize</source>
        <translation>&amp;Réduire</translation>
    </message>
    <message>
        <source>Registered Directories and Files</source>
        <translation>Dossiers et fichiers enregistrés</translation>
    </message>
    <message>
        <source>Double-click an item to modify it&apos;s alias.</source>
        <translation>Double-cliquez sur un élément pour modifier son alias.</translation>
    </message>
    <message>
        <source>Clear Directories List ?</source>
        <translation>Vider la liste des dossiers ?</translation>
    </message>
    <message>
        <source>Are tyou sure you want to clear all listes directories ?</source>
        <translation>Voulez-vous vraiment vider toute la liste des dossiers ?</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>Choose a directory to add</source>
        <translation>Choisissez un dossier à ajouter</translation>
    </message>
    <message>
        <source>Launch list</source>
        <translation>Liste de lancement</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Descendre</translation>
    </message>
</context>
<context>
    <name>TForm3</name>
    <message>
        <source>About ...</source>
        <translation>À propos ...</translation>
    </message>
    <message>
        <source>Readme</source>
        <translation>Lisez-moi</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
</context>
<context>
    <name>TForm4</name>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
</context>
<context>
    <name>TForm6</name>
    <message>
        <source>Directory alias</source>
        <translation>Alias du dossier</translation>
    </message>
    <message>
        <source>Type an alias for this directory : </source>
        <translation>Tapez un alias pour ce dossier : </translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Ajouter</translation>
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
        <translation>Rappels de Quorvel</translation>
    </message>
    <message>
        <source>    &amp;Add  </source>
        <translation>  &amp;Ajouter  </translation>
    </message>
    <message>
        <source>  &amp;Delete</source>
        <translation>  &amp;Supprimer</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>No time</source>
        <translation>Pas d&apos;heure</translation>
    </message>
    <message>
        <source>No note</source>
        <translation>Pas de note</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Événements</translation>
    </message>
</context>
<context>
    <name>TForm8</name>
    <message>
        <source>Add an event</source>
        <translation>Ajouter un événement</translation>
    </message>
    <message>
        <source>Event to add : </source>
        <translation>Événement à ajouter : </translation>
    </message>
    <message>
        <source>Remind me at : </source>
        <translation>Rappel à : </translation>
    </message>
    <message>
        <source>  &amp;Add    </source>
        <translation>  &amp;Ajouter  </translation>
    </message>
    <message>
        <source>  &amp;Cancel</source>
        <translation>  A&amp;nnuler</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Reminder time</source>
        <translation>Heure du rappel</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>&amp;Once on</source>
        <translation>Une &amp;fois le</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
</context>
<context>
    <name>TForm9</name>
    <message>
        <source>Quorvel 1.0 Reminder</source>
        <translation>Rappel de Quorvel 1.0</translation>
    </message>
    <message>
        <source>  &amp;OK</source>
        <translation>  &amp;OK</translation>
    </message>
    <message>
        <source>&amp;Snooze</source>
        <translation>&amp;Plus tard</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 minutes</translation>
    </message>
    <message>
        <source>Snooze for</source>
        <translation>Rappeler dans</translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Utils</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>&amp;Manage Directories and Applications</source>
        <translation>&amp;Gérer les dossiers et les applications</translation>
    </message>
    <message>
        <source>&amp;About Quorvel</source>
        <translation>À &amp;propos de Quorvel</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Clear &quot;Documents&quot; menu</source>
        <translation>&amp;Vider le menu « Documents »</translation>
    </message>
    <message>
        <source>Start &amp;Screen Saver</source>
        <translation>Lancer l&apos;é&amp;conomiseur d&apos;écran</translation>
    </message>
    <message>
        <source>Quorvel&apos;s Event &amp;Reminder</source>
        <translation>&amp;Rappels de Quorvel</translation>
    </message>
</context>
<context>
    <name>WindowRecovery</name>
    <message>
        <source>Unsaved changes from the last run were restored.</source>
        <translation>Les modifications non enregistrées de la dernière session ont été restaurées.</translation>
    </message>
</context>
</TS>
