<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
    <context>
        <name>Autostart</name>
        <message>
            <source>the app's path holds a control character</source>
            <translation>le chemin de l’application contient un caractère de contrôle</translation>
        </message>
        <message>
            <source>the app's path holds “%”, which login cannot start a program from; move the app to a folder without it</source>
            <translation>le chemin de l’application contient « % », d’où l’ouverture de session ne peut lancer aucun programme ; déplacez l’application dans un dossier qui n’en contient pas</translation>
        </message>
    </context>
    <context>
        <name>Camera</name>
        <message>
            <source>Applied %1</source>
            <translation>%1 appliqué</translation>
        </message>
        <message>
            <source>Couldn't read the camera's settings</source>
            <translation>Impossible de lire les réglages de la caméra</translation>
        </message>
        <message>
            <source>vuxactl failed</source>
            <translation>vuxactl a échoué</translation>
        </message>
        <message>
            <source>%1 was not fully applied: %2</source>
            <translation>%1 n’a pas été entièrement appliqué : %2</translation>
        </message>
        <message>
            <source>%1 was not fully applied. %2</source>
            <translation>%1 n’a pas été entièrement appliqué. %2</translation>
        </message>
    </context>
    <context>
        <name>ContentView</name>
        <message>
            <source>Try Again</source>
            <translation>Réessayer</translation>
        </message>
        <message>
            <source>Vuxa Not Found</source>
            <translation>La Vuxa est introuvable</translation>
        </message>
        <message>
            <source>Vuxa Not Answering</source>
            <translation>La Vuxa ne répond pas</translation>
        </message>
        <message>
            <source>The camera is attached but does not answer. It is asked again every few seconds; unplugging it and plugging it back in may help.</source>
            <translation>La caméra est branchée mais ne répond pas. Elle est interrogée à nouveau toutes les quelques secondes ; la débrancher puis la rebrancher peut aider.</translation>
        </message>
        <message>
            <source>Vuxa Can't Be Used</source>
            <translation>La Vuxa est inutilisable</translation>
        </message>
        <message>
            <source>Camera Tool Not Working</source>
            <translation>L’outil de la caméra ne fonctionne pas</translation>
        </message>
        <message>
            <source>Vuxa Control reaches the camera through its tool, vuxactl, which did not run: %1. Reinstalling Vuxa Control should bring it back.</source>
            <translation>Vuxa Control atteint la caméra par son outil, vuxactl, qui ne s’est pas lancé : %1. Réinstaller Vuxa Control devrait le rétablir.</translation>
        </message>
    </context>
    <context>
        <name>Controls</name>
        <message>
            <source>Autofocus</source>
            <translation>Autofocus</translation>
        </message>
        <message>
            <source>Focus Position</source>
            <translation>Position de mise au point</translation>
        </message>
        <message>
            <source>Exposure Mode</source>
            <translation>Mode d’exposition</translation>
        </message>
        <message>
            <source>Shutter</source>
            <translation>Vitesse d’obturation</translation>
        </message>
        <message>
            <source>Aperture</source>
            <translation>Ouverture</translation>
        </message>
        <message>
            <source>Zoom</source>
            <translation>Zoom</translation>
        </message>
        <message>
            <source>Digital Zoom</source>
            <translation>Zoom numérique</translation>
        </message>
        <message>
            <source>Pan and Tilt</source>
            <translation>Panoramique et inclinaison</translation>
        </message>
        <message>
            <source>Brightness</source>
            <translation>Luminosité</translation>
        </message>
        <message>
            <source>Contrast</source>
            <translation>Contraste</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Saturation</translation>
        </message>
        <message>
            <source>Sharpness</source>
            <translation>Netteté</translation>
        </message>
        <message>
            <source>Gain</source>
            <translation>Gain</translation>
        </message>
        <message>
            <source>Auto White Balance</source>
            <translation>Balance des blancs automatique</translation>
        </message>
        <message>
            <source>White Balance</source>
            <translation>Balance des blancs</translation>
        </message>
        <message>
            <source>Anti-flicker</source>
            <translation>Anti-scintillement</translation>
        </message>
    </context>
    <context>
        <name>HeaderBar</name>
        <message>
            <source>Camera status</source>
            <translation>État de la caméra</translation>
        </message>
        <message>
            <source>Camera</source>
            <translation>Caméra</translation>
        </message>
        <message>
            <source>The camera these settings are for</source>
            <translation>La caméra à laquelle s’appliquent ces réglages</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Cancel Update</source>
            <translation>Annuler la mise à jour</translation>
        </message>
        <message>
            <source>Stop downloading the update</source>
            <translation>Arrêter le téléchargement de la mise à jour</translation>
        </message>
        <message>
            <source>Preview</source>
            <translation>Aperçu</translation>
        </message>
        <message>
            <source>Auto Everything</source>
            <translation>Tout en auto</translation>
        </message>
        <message>
            <source>Autofocus, auto white balance and auto exposure</source>
            <translation>Autofocus, balance des blancs automatique et exposition automatique</translation>
        </message>
        <message>
            <source>Refresh</source>
            <translation>Actualiser</translation>
        </message>
        <message>
            <source>Read the camera's settings again (%1)</source>
            <translation>Relire les réglages de la caméra (%1)</translation>
        </message>
        <message>
            <source>Looking for the camera…</source>
            <translation>Recherche de la caméra…</translation>
        </message>
        <message>
            <source>Simulated camera</source>
            <translation>Caméra simulée</translation>
        </message>
        <message>
            <source>Connected over USB</source>
            <translation>Connectée en USB</translation>
        </message>
        <message>
            <source>Not connected</source>
            <translation>Non connectée</translation>
        </message>
        <message>
            <source>Not answering</source>
            <translation>Ne répond pas</translation>
        </message>
        <message>
            <source>Can't be used</source>
            <translation>Inutilisable</translation>
        </message>
        <message>
            <source>Hide the video preview</source>
            <translation>Masquer l’aperçu vidéo</translation>
        </message>
        <message>
            <source>Show the video preview</source>
            <translation>Afficher l’aperçu vidéo</translation>
        </message>
        <message>
            <source>Updating…</source>
            <translation>Mise à jour…</translation>
        </message>
        <message>
            <source>Update to %1</source>
            <translation>Mettre à jour vers %1</translation>
        </message>
        <message>
            <source>A new version of Vuxa Control is available</source>
            <translation>Une nouvelle version de Vuxa Control est disponible</translation>
        </message>
        <message>
            <source>Vuxa Control %1 is the latest version.</source>
            <translation>Vuxa Control %1 est la version la plus récente.</translation>
        </message>
        <message>
            <source>Camera tool not working</source>
            <translation>L’outil de la caméra ne fonctionne pas</translation>
        </message>
    </context>
    <context>
        <name>KeptRestore</name>
        <message>
            <source>Couldn't save your kept settings: the settings file can't be written. They're kept until you quit.</source>
            <translation>Impossible d’enregistrer vos réglages mémorisés : le fichier de réglages n’est pas modifiable. Ils sont conservés jusqu’à ce que vous quittiez.</translation>
        </message>
        <message numerus="yes">
            <source>Restored your camera settings except %1: %2</source>
            <translation>
                <numerusform>Vos réglages de caméra ont été rétablis, sauf %1 : %2</numerusform>
                <numerusform>Vos réglages de caméra ont été rétablis, sauf %1 : %2</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Couldn't restore %1: %2</source>
            <translation>
                <numerusform>%1 n’a pas pu être rétabli : %2</numerusform>
                <numerusform>%1 n’ont pas pu être rétablis : %2</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Couldn't restore %1</source>
            <translation>
                <numerusform>%1 n’a pas pu être rétabli</numerusform>
                <numerusform>%1 n’ont pas pu être rétablis</numerusform>
            </translation>
        </message>
        <message>
            <source>Restored your camera settings</source>
            <translation>Vos réglages de caméra ont été rétablis</translation>
        </message>
    </context>
    <context>
        <name>PresetButton</name>
        <message>
            <source>Save Current Shot as “%1”</source>
            <translation>Enregistrer le plan actuel sous « %1 »</translation>
        </message>
        <message>
            <source>Delete “%1”</source>
            <translation>Supprimer « %1 »</translation>
        </message>
    </context>
    <context>
        <name>PreviewPane</name>
        <message>
            <source>Camera Video</source>
            <translation>Vidéo de la caméra</translation>
        </message>
        <message>
            <source>No Video</source>
            <translation>Pas de vidéo</translation>
        </message>
        <message>
            <source>Camera In Use</source>
            <translation>Caméra occupée</translation>
        </message>
        <message>
            <source>Another app is showing this camera’s picture. The controls still work.</source>
            <translation>Une autre application affiche l’image de cette caméra. Les réglages fonctionnent toujours.</translation>
        </message>
        <message>
            <source>Open Settings</source>
            <translation>Ouvrir les réglages</translation>
        </message>
        <message>
            <source>Camera Access Off</source>
            <translation>Accès à la caméra désactivé</translation>
        </message>
    </context>
    <context>
        <name>Runner</name>
        <message>
            <source>%1 printed more than %2 MB and was stopped</source>
            <translation>%1 a écrit plus de %2 Mo et a été arrêté</translation>
        </message>
        <message>
            <source>%1 crashed</source>
            <translation>%1 a planté</translation>
        </message>
    </context>
    <context>
        <name>SaveTile</name>
        <message>
            <source>Save…</source>
            <translation>Enregistrer…</translation>
        </message>
    </context>
    <context>
        <name>SettingsForm</name>
        <message>
            <source>Shots</source>
            <translation>Plans</translation>
        </message>
        <message>
            <source>Lens</source>
            <translation>Objectif</translation>
        </message>
        <message>
            <source>Zoom</source>
            <translation>Zoom</translation>
        </message>
        <message>
            <source>Focus</source>
            <translation>Mise au point</translation>
        </message>
        <message>
            <source>Refocus</source>
            <translation>Refaire la mise au point</translation>
        </message>
        <message>
            <source>Autofocus</source>
            <translation>Autofocus</translation>
        </message>
        <message>
            <source>Focus Position</source>
            <translation>Position de mise au point</translation>
        </message>
        <message>
            <source>Focus is automatic now</source>
            <translation>La mise au point est maintenant automatique</translation>
        </message>
        <message>
            <source>White Balance</source>
            <translation>Balance des blancs</translation>
        </message>
        <message>
            <source>Auto White Balance</source>
            <translation>Balance des blancs automatique</translation>
        </message>
        <message>
            <source>Temperature</source>
            <translation>Température</translation>
        </message>
        <message>
            <source>Turn off auto to adjust</source>
            <translation>Désactivez l’automatique pour régler</translation>
        </message>
        <message>
            <source>White balance is automatic now</source>
            <translation>La balance des blancs est maintenant automatique</translation>
        </message>
        <message>
            <source>Presets</source>
            <translation>Préréglages</translation>
        </message>
        <message>
            <source>Exposure</source>
            <translation>Exposition</translation>
        </message>
        <message>
            <source>Auto</source>
            <translation>Auto</translation>
        </message>
        <message>
            <source>Aperture Priority</source>
            <translation>Priorité ouverture</translation>
        </message>
        <message>
            <source>Shutter Priority</source>
            <translation>Priorité vitesse</translation>
        </message>
        <message>
            <source>Manual</source>
            <translation>Manuel</translation>
        </message>
        <message>
            <source>Mode</source>
            <translation>Mode</translation>
        </message>
        <message>
            <source>Shutter</source>
            <translation>Vitesse d’obturation</translation>
        </message>
        <message>
            <source>Set mode to Manual</source>
            <translation>Passez le mode en Manuel</translation>
        </message>
        <message>
            <source>The exposure mode sets the shutter now</source>
            <translation>Le mode d’exposition règle maintenant la vitesse</translation>
        </message>
        <message>
            <source>Aperture</source>
            <translation>Ouverture</translation>
        </message>
        <message>
            <source>Set mode to Manual or Aperture Priority</source>
            <translation>Passez le mode en Manuel ou Priorité ouverture</translation>
        </message>
        <message>
            <source>The exposure mode sets the aperture now</source>
            <translation>Le mode d’exposition règle maintenant l’ouverture</translation>
        </message>
        <message>
            <source>Gain</source>
            <translation>Gain</translation>
        </message>
        <message>
            <source>Brightness</source>
            <translation>Luminosité</translation>
        </message>
        <message>
            <source>Reset Image</source>
            <translation>Réinitialiser l’image</translation>
        </message>
        <message>
            <source>Image</source>
            <translation>Image</translation>
        </message>
        <message>
            <source>Contrast</source>
            <translation>Contraste</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Saturation</translation>
        </message>
        <message>
            <source>Sharpness</source>
            <translation>Netteté</translation>
        </message>
        <message>
            <source>Center</source>
            <translation>Centrer</translation>
        </message>
        <message>
            <source>Digital Framing</source>
            <translation>Cadrage numérique</translation>
        </message>
        <message>
            <source>Digital Zoom</source>
            <translation>Zoom numérique</translation>
        </message>
        <message>
            <source>Pan</source>
            <translation>Panoramique</translation>
        </message>
        <message>
            <source>Tilt</source>
            <translation>Inclinaison</translation>
        </message>
        <message>
            <source>Off</source>
            <translation>Désactivé</translation>
        </message>
        <message>
            <source>50 Hz</source>
            <translation>50 Hz</translation>
        </message>
        <message>
            <source>60 Hz</source>
            <translation>60 Hz</translation>
        </message>
        <message>
            <source>Anti-flicker</source>
            <translation>Anti-scintillement</translation>
        </message>
        <message>
            <source>kelvin</source>
            <translation>kelvins</translation>
        </message>
        <message>
            <source>f-number</source>
            <translation>nombre f</translation>
        </message>
        <message>
            <source>times</source>
            <translation>fois</translation>
        </message>
        <message>
            <source>degrees</source>
            <translation>degrés</translation>
        </message>
        <message>
            <source>mm</source>
            <translation>millimètres</translation>
        </message>
        <message>
            <source>Warm 3200 K</source>
            <translation>Chaud 3200 K</translation>
        </message>
        <message>
            <source>Daylight 5600 K</source>
            <translation>Lumière du jour 5600 K</translation>
        </message>
    </context>
    <context>
        <name>ShotNaming</name>
        <message>
            <source>Save Current Shot</source>
            <translation>Enregistrer le plan actuel</translation>
        </message>
        <message>
            <source>Saves the lens and focus positions. The preset also appears in the shortcut keypad’s Shot Preset key.</source>
            <translation>Enregistre les positions de l’objectif et de la mise au point. Le plan apparaît aussi sur la touche Shot Preset du pavé de raccourcis.</translation>
        </message>
        <message>
            <source>Saves the lens and focus positions.</source>
            <translation>Enregistre les positions de l’objectif et de la mise au point.</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Nom</translation>
        </message>
        <message>
            <source>Preset Name</source>
            <translation>Nom du plan</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Enregistrer</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
    </context>
    <context>
        <name>ShotsGrid</name>
        <message>
            <source>Delete “%1”?</source>
            <translation>Supprimer « %1 » ?</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Supprimer</translation>
        </message>
        <message>
            <source>Couldn't delete “%1”: %2</source>
            <translation>Impossible de supprimer « %1 » : %2</translation>
        </message>
        <message>
            <source>It is removed from the shared presets folder, so the shortcut keypad and every other program that uses the folder lose it too.</source>
            <translation>Il est retiré du dossier partagé des plans ; le pavé de raccourcis et tous les autres programmes qui utilisent ce dossier le perdent aussi.</translation>
        </message>
    </context>
    <context>
        <name>SliderRow</name>
        <message>
            <source>Double-click to type a value</source>
            <translation>Double-cliquez pour saisir une valeur</translation>
        </message>
        <message>
            <source>Type a value and press Enter</source>
            <translation>Saisissez une valeur et appuyez sur Entrée</translation>
        </message>
        <message>
            <source>Reset %1 to Default</source>
            <translation>Rétablir la valeur par défaut de %1</translation>
        </message>
        <message>
            <source>“%1” is not a value for %2: type a number, such as %3.</source>
            <translation>« %1 » n’est pas une valeur pour %2 : saisissez un nombre, par exemple %3.</translation>
        </message>
    </context>
    <context>
        <name>ToolFailures</name>
        <message>
            <source>Manual</source>
            <translation>Manuel</translation>
        </message>
        <message>
            <source>Off</source>
            <translation>Désactivé</translation>
        </message>
        <message>
            <source>No Vuxa found on USB. Is it in wired webcam mode?</source>
            <translation>Aucune Vuxa trouvée en USB. Est-elle en mode webcam filaire ?</translation>
        </message>
        <message>
            <source>That Vuxa is no longer attached.</source>
            <translation>Cette Vuxa n’est plus branchée.</translation>
        </message>
        <message>
            <source>Several Vuxas have the same serial number; choose one by its USB port.</source>
            <translation>Plusieurs Vuxa ont le même numéro de série ; choisissez-en une par son port USB.</translation>
        </message>
        <message>
            <source>The camera was disconnected.</source>
            <translation>La caméra a été débranchée.</translation>
        </message>
        <message>
            <source>The camera did not answer in time while %1 was being changed.</source>
            <translation>La caméra n’a pas répondu à temps pendant la modification de %1.</translation>
        </message>
        <message>
            <source>The camera did not answer in time while %1 was being read.</source>
            <translation>La caméra n’a pas répondu à temps pendant la lecture de %1.</translation>
        </message>
        <message>
            <source>The camera did not answer in time.</source>
            <translation>La caméra n’a pas répondu à temps.</translation>
        </message>
        <message>
            <source>Couldn't read any of the camera's settings.</source>
            <translation>Aucun réglage de la caméra n’a pu être lu.</translation>
        </message>
        <message>
            <source>Couldn't read %1 from the camera.</source>
            <translation>Impossible de lire %1 depuis la caméra.</translation>
        </message>
        <message>
            <source>The video driver has no %1 control for this camera. Plugging the camera in again may bring it back.</source>
            <translation>Le pilote vidéo n’a pas de réglage %1 pour cette caméra. Rebrancher la caméra peut le rétablir.</translation>
        </message>
        <message>
            <source>%1 has no default to go back to.</source>
            <translation>%1 n’a pas de valeur par défaut.</translation>
        </message>
        <message>
            <source>%1 was changed but couldn't be read back.</source>
            <translation>%1 a été modifié mais n’a pas pu être relu.</translation>
        </message>
        <message>
            <source>Another program has priority on the camera, so %1 was not changed.</source>
            <translation>Un autre programme a la priorité sur la caméra ; %1 n’a donc pas été modifié.</translation>
        </message>
        <message>
            <source>The video driver doesn't accept this value for %1.</source>
            <translation>Le pilote vidéo n’accepte pas cette valeur pour %1.</translation>
        </message>
        <message>
            <source>The video driver can't pass this value for %1 to the camera.</source>
            <translation>Le pilote vidéo ne peut pas transmettre cette valeur de %1 à la caméra.</translation>
        </message>
        <message>
            <source>The camera was not ready for %1. Try again.</source>
            <translation>La caméra n’était pas prête pour %1. Réessayez.</translation>
        </message>
        <message>
            <source>%1 is set by %2 now. Set %2 to %3 first.</source>
            <translation>%1 est réglé par %2 pour l’instant. Réglez d’abord %2 sur %3.</translation>
        </message>
        <message>
            <source>The camera can't take %1 in its present state.</source>
            <translation>La caméra ne peut pas accepter %1 dans son état actuel.</translation>
        </message>
        <message>
            <source>The camera refused %1: the value is out of its range.</source>
            <translation>La caméra a refusé %1 : la valeur est hors de sa plage.</translation>
        </message>
        <message>
            <source>The camera refused %1: the value is not valid.</source>
            <translation>La caméra a refusé %1 : la valeur n’est pas valide.</translation>
        </message>
        <message>
            <source>The camera refused %1.</source>
            <translation>La caméra a refusé %1.</translation>
        </message>
        <message>
            <source>The camera reports no usable range for %1.</source>
            <translation>La caméra n’indique aucune plage utilisable pour %1.</translation>
        </message>
        <message>
            <source>That value is out of range for %1.</source>
            <translation>Cette valeur est hors de la plage de %1.</translation>
        </message>
        <message>
            <source>The camera doesn't offer that choice for %1.</source>
            <translation>La caméra ne propose pas ce choix pour %1.</translation>
        </message>
        <message>
            <source>This camera offers no Auto for %1: the video driver offers it to UVC 1.5 cameras only. Choose 50 Hz or 60 Hz.</source>
            <translation>Cette caméra n’offre pas de mode Auto pour %1 : le pilote vidéo ne l’offre qu’aux caméras UVC 1.5. Choisissez 50 Hz ou 60 Hz.</translation>
        </message>
        <message>
            <source>This camera offers no Auto for %1: it did not take it when it was plugged in. Choose 50 Hz or 60 Hz.</source>
            <translation>Cette caméra n’offre pas de mode Auto pour %1 : elle ne l’a pas accepté quand elle a été branchée. Choisissez 50 Hz ou 60 Hz.</translation>
        </message>
        <message>
            <source>VUXA_BACKEND must be v4l2 or libusb, not “%1”.</source>
            <translation>VUXA_BACKEND doit valoir v4l2 ou libusb, et non « %1 ».</translation>
        </message>
        <message>
            <source>Vuxa Control's camera tool didn't understand what it was asked. Reinstalling Vuxa Control should help.</source>
            <translation>L’outil de la caméra de Vuxa Control n’a pas compris ce qui lui était demandé. Réinstaller Vuxa Control devrait aider.</translation>
        </message>
        <message>
            <source>the camera refused it</source>
            <translation>la caméra a refusé la valeur</translation>
        </message>
        <message>
            <source>the video driver refused it</source>
            <translation>le pilote vidéo a refusé la valeur</translation>
        </message>
        <message>
            <source>the camera doesn't offer that value</source>
            <translation>la caméra ne propose pas cette valeur</translation>
        </message>
        <message>
            <source>%1 sets it now</source>
            <translation>%1 le règle pour l’instant</translation>
        </message>
        <message>
            <source>the camera was disconnected</source>
            <translation>la caméra a été débranchée</translation>
        </message>
        <message>
            <source>the camera is not connected</source>
            <translation>la caméra n’est pas branchée</translation>
        </message>
        <message>
            <source>the camera did not answer in time</source>
            <translation>la caméra n’a pas répondu à temps</translation>
        </message>
        <message>
            <source>another program has priority on the camera</source>
            <translation>un autre programme a la priorité sur la caméra</translation>
        </message>
        <message>
            <source>the camera was not ready</source>
            <translation>la caméra n’était pas prête</translation>
        </message>
        <message>
            <source>The camera's changes can't be followed as they happen over this connection; they show at the next reading.</source>
            <translation>Les changements de la caméra ne peuvent pas être suivis en direct par cette connexion ; ils apparaissent à la lecture suivante.</translation>
        </message>
    </context>
    <context>
        <name>Updater</name>
        <message>
            <source>Couldn’t check for updates</source>
            <translation>Impossible de rechercher des mises à jour</translation>
        </message>
        <message>
            <source>The update server didn’t answer. Try again later.</source>
            <translation>Le serveur de mises à jour n’a pas répondu. Réessayez plus tard.</translation>
        </message>
        <message>
            <source>Updates for Vuxa Control come from your system’s package manager.</source>
            <translation>Les mises à jour de Vuxa Control viennent du gestionnaire de paquets de votre système.</translation>
        </message>
        <message>
            <source>The update server’s answer isn’t signed with Vuxa Control’s release key, so it was ignored.</source>
            <translation>La réponse du serveur de mises à jour n’est pas signée avec la clé de publication de Vuxa Control ; elle a donc été ignorée.</translation>
        </message>
        <message>
            <source>The update server’s answer is out of date, so it was ignored. Try again later.</source>
            <translation>La réponse du serveur de mises à jour est périmée ; elle a donc été ignorée. Réessayez plus tard.</translation>
        </message>
        <message>
            <source>Check for Updates</source>
            <translation>Rechercher des mises à jour</translation>
        </message>
        <message>
            <source>Update failed</source>
            <translation>Échec de la mise à jour</translation>
        </message>
        <message>
            <source>There isn’t enough disk space for the update.</source>
            <translation>Il n’y a pas assez d’espace disque pour la mise à jour.</translation>
        </message>
        <message>
            <source>The download stalled: the update server stopped sending. Try again later.</source>
            <translation>Le téléchargement est bloqué : le serveur de mises à jour n’envoie plus rien. Réessayez plus tard.</translation>
        </message>
        <message>
            <source>The download is larger than any update can be.</source>
            <translation>Le téléchargement est plus gros qu’une mise à jour ne peut l’être.</translation>
        </message>
        <message>
            <source>The download is too slow: the update server sends almost nothing. Try again later.</source>
            <translation>Le téléchargement est trop lent : le serveur de mises à jour n’envoie presque rien. Réessayez plus tard.</translation>
        </message>
        <message>
            <source>Couldn’t save the update: %1</source>
            <translation>Impossible d’enregistrer la mise à jour : %1</translation>
        </message>
        <message>
            <source>The download was damaged (checksum mismatch).</source>
            <translation>Le téléchargement était endommagé (somme de contrôle incorrecte).</translation>
        </message>
        <message>
            <source>Couldn’t unpack the update.</source>
            <translation>Impossible de décompresser la mise à jour.</translation>
        </message>
        <message>
            <source>The update had no app in it.</source>
            <translation>La mise à jour ne contenait aucune application.</translation>
        </message>
        <message>
            <source>The update isn’t signed by Pellworth.</source>
            <translation>La mise à jour n’est pas signée par Pellworth.</translation>
        </message>
        <message>
            <source>The downloaded app has an unexpected build number.</source>
            <translation>L’application téléchargée a un numéro de build inattendu.</translation>
        </message>
        <message>
            <source>Vuxa Control isn’t running from an app bundle.</source>
            <translation>Vuxa Control ne s’exécute pas depuis un paquet d’application.</translation>
        </message>
        <message>
            <source>Couldn’t start %1</source>
            <translation>Impossible de lancer %1</translation>
        </message>
    </context>
    <context>
        <name>VuxaControlApp</name>
        <message>
            <source>Vuxa Control</source>
            <translation>Vuxa Control</translation>
        </message>
        <message>
            <source>&amp;File</source>
            <translation>&amp;Fichier</translation>
        </message>
        <message>
            <source>&amp;Quit</source>
            <translation>&amp;Quitter</translation>
        </message>
        <message>
            <source>&amp;View</source>
            <translation>&amp;Affichage</translation>
        </message>
        <message>
            <source>&amp;Refresh</source>
            <translation>&amp;Actualiser</translation>
        </message>
        <message>
            <source>Show &amp;Preview</source>
            <translation>Afficher l’a&amp;perçu</translation>
        </message>
        <message>
            <source>&amp;Keep My Settings</source>
            <translation>&amp;Mémoriser mes réglages</translation>
        </message>
        <message>
            <source>&amp;Forget My Settings…</source>
            <translation>&amp;Oublier mes réglages…</translation>
        </message>
        <message>
            <source>Keep Settings &amp;When Closed</source>
            <translation>Mémoriser les réglages &amp;fenêtre fermée</translation>
        </message>
        <message>
            <source>&amp;Help</source>
            <translation>&amp;Aide</translation>
        </message>
        <message>
            <source>&amp;About Vuxa Control</source>
            <translation>À &amp;propos de Vuxa Control</translation>
        </message>
        <message>
            <source>Check for &amp;Updates…</source>
            <translation>Rechercher des &amp;mises à jour…</translation>
        </message>
        <message>
            <source>Check for Updates</source>
            <translation>Rechercher des mises à jour</translation>
        </message>
        <message>
            <source>This copy of Vuxa Control was built without an update feed, so it can’t check for updates.</source>
            <translation>Cette copie de Vuxa Control a été compilée sans flux de mises à jour ; elle ne peut donc pas en rechercher.</translation>
        </message>
        <message>
            <source>The background keeper starts when this window closes.</source>
            <translation>Le gardien en arrière-plan démarre à la fermeture de cette fenêtre.</translation>
        </message>
        <message>
            <source>About Vuxa Control</source>
            <translation>À propos de Vuxa Control</translation>
        </message>
        <message>
            <source>&lt;b&gt;Vuxa Control %1&lt;/b&gt; (build %2)&lt;p&gt;Sliders, toggles and shot presets for the Vuxa camera, beside its live video.&lt;p&gt;%3&lt;p&gt;© 2026 Pellworth. All rights reserved.&lt;br&gt;&lt;a href="%4"&gt;%4&lt;/a&gt;</source>
            <translation>&lt;b&gt;Vuxa Control %1&lt;/b&gt; (build %2)&lt;p&gt;Curseurs, interrupteurs et préréglages de plans pour la caméra Vuxa, à côté de sa vidéo en direct.&lt;p&gt;%3&lt;p&gt;© 2026 Pellworth. Tous droits réservés.&lt;br&gt;&lt;a href="%4"&gt;%4&lt;/a&gt;</translation>
        </message>
        <message>
            <source>Forget My Settings</source>
            <translation>Oublier mes réglages</translation>
        </message>
        <message>
            <source>Forget your camera settings?</source>
            <translation>Oublier vos réglages de caméra ?</translation>
        </message>
        <message>
            <source>Vuxa Control will no longer put back the values you set on this camera when it returns.</source>
            <translation>Vuxa Control ne rétablira plus les valeurs que vous avez réglées sur cette caméra quand elle reviendra.</translation>
        </message>
        <message>
            <source>Forget</source>
            <translation>Oublier</translation>
        </message>
        <message>
            <source>Forgot your camera settings</source>
            <translation>Vos réglages de caméra ont été oubliés</translation>
        </message>
        <message>
            <source>Keep Settings When Closed</source>
            <translation>Mémoriser les réglages fenêtre fermée</translation>
        </message>
        <message>
            <source>Vuxa Control couldn’t change what starts at login: %1</source>
            <translation>Vuxa Control n’a pas pu modifier ce qui démarre à l’ouverture de session : %1</translation>
        </message>
        <message>
            <source>The background keeper is running: it gives your kept settings back to the camera while this window is closed.</source>
            <translation>Le gardien en arrière-plan est actif : il rend vos réglages mémorisés à la caméra tant que cette fenêtre est fermée.</translation>
        </message>
        <message>
            <source>The background keeper is off: your kept settings go back to the camera only while this window is open.</source>
            <translation>Le gardien en arrière-plan est désactivé : vos réglages mémorisés ne sont rendus à la caméra que tant que cette fenêtre est ouverte.</translation>
        </message>
    </context>
    <context>
        <name>platform::Spinner</name>
        <message>
            <source>Progress</source>
            <translation>Progression</translation>
        </message>
    </context>
    <context>
        <name>platform::Words</name>
        <message>
            <source>Connect the Vuxa to this Mac with USB and switch it to wired webcam mode. This window reconnects on its own.</source>
            <translation>Branchez la Vuxa à ce Mac en USB et passez-la en mode webcam filaire. Cette fenêtre se reconnecte d’elle-même.</translation>
        </message>
        <message>
            <source>The Vuxa’s video feed isn’t showing up as a camera on this Mac.</source>
            <translation>Le flux vidéo de la Vuxa n’apparaît pas comme une caméra sur ce Mac.</translation>
        </message>
        <message>
            <source>Allow Vuxa Control in System Settings › Privacy &amp; Security › Camera.</source>
            <translation>Autorisez Vuxa Control dans Réglages Système › Confidentialité et sécurité › Caméra.</translation>
        </message>
        <message>
            <source>Connect the Vuxa to this computer with USB and switch it to wired webcam mode. This window reconnects on its own.</source>
            <translation>Branchez la Vuxa à cet ordinateur en USB et passez-la en mode webcam filaire. Cette fenêtre se reconnecte d’elle-même.</translation>
        </message>
        <message>
            <source>The Vuxa’s video feed isn’t showing up as a camera on this computer.</source>
            <translation>Le flux vidéo de la Vuxa n’apparaît pas comme une caméra sur cet ordinateur.</translation>
        </message>
        <message>
            <source>Vuxa Control may not open the camera’s video device. Add your user to the video group, then log in again.</source>
            <translation>Vuxa Control n’a pas le droit d’ouvrir le périphérique vidéo de la caméra. Ajoutez votre utilisateur au groupe video, puis reconnectez-vous.</translation>
        </message>
    </context>
</TS>
