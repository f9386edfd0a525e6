"""The German, French and Spanish texts of Vuxa Control, by context and
English source text. scripts/translations writes them into the catalogues
(resources/translations/vuxa-control_LANG.ts) that lupdate keeps in line
with the sources; a list stands for the plural forms of a counted text.
"""

LANGUAGES = ("de", "fr", "es")

T = {
    "Camera": {
        "Applied %1": ("%1 angewendet", "%1 appliqué", "%1 aplicado"),
        "%1 was not fully applied: %2": (
            "%1 wurde nicht vollständig angewendet: %2",
            "%1 n’a pas été entièrement appliqué : %2",
            "%1 no se aplicó por completo: %2"),
        "%1 was not fully applied. %2": (
            "%1 wurde nicht vollständig angewendet. %2",
            "%1 n’a pas été entièrement appliqué. %2",
            "%1 no se aplicó por completo. %2"),
        "Couldn't read the camera's settings": (
            "Die Einstellungen der Kamera konnten nicht gelesen werden",
            "Impossible de lire les réglages de la caméra",
            "No se pudieron leer los ajustes de la cámara"),
        "vuxactl failed": ("vuxactl ist fehlgeschlagen", "vuxactl a échoué", "vuxactl ha fallado"),
    },
    "Controls": {
        "Autofocus": ("Autofokus", "Autofocus", "Enfoque automático"),
        "Focus Position": ("Fokusposition", "Position de mise au point", "Posición de enfoque"),
        "Exposure Mode": ("Belichtungsmodus", "Mode d’exposition", "Modo de exposición"),
        "Shutter": ("Belichtungszeit", "Vitesse d’obturation", "Velocidad de obturación"),
        "Aperture": ("Blende", "Ouverture", "Apertura"),
        "Zoom": ("Zoom", "Zoom", "Zoom"),
        "Digital Zoom": ("Digitalzoom", "Zoom numérique", "Zoom digital"),
        "Pan and Tilt": ("Schwenken und Neigen", "Panoramique et inclinaison", "Panorámica e inclinación"),
        "Brightness": ("Helligkeit", "Luminosité", "Brillo"),
        "Contrast": ("Kontrast", "Contraste", "Contraste"),
        "Saturation": ("Sättigung", "Saturation", "Saturación"),
        "Sharpness": ("Schärfe", "Netteté", "Nitidez"),
        "Gain": ("Verstärkung", "Gain", "Ganancia"),
        "Auto White Balance": ("Automatischer Weißabgleich", "Balance des blancs automatique", "Balance de blancos automático"),
        "White Balance": ("Weißabgleich", "Balance des blancs", "Balance de blancos"),
        "Anti-flicker": ("Flimmerschutz", "Anti-scintillement", "Antiparpadeo"),
    },
    "ContentView": {
        "Camera Tool Not Working": (
            "Kamerawerkzeug funktioniert nicht",
            "L’outil de la caméra ne fonctionne pas",
            "La herramienta de la cámara no funciona"),
        "Vuxa Control reaches the camera through its tool, vuxactl, which did not run: %1. "
        "Reinstalling Vuxa Control should bring it back.": (
            "Vuxa Control erreicht die Kamera über sein Werkzeug vuxactl, das nicht lief: %1. "
            "Eine Neuinstallation von Vuxa Control sollte es zurückbringen.",
            "Vuxa Control atteint la caméra par son outil, vuxactl, qui ne s’est pas lancé : %1. "
            "Réinstaller Vuxa Control devrait le rétablir.",
            "Vuxa Control llega a la cámara a través de su herramienta, vuxactl, que no se "
            "ejecutó: %1. Reinstalar Vuxa Control debería recuperarla."),
        "Try Again": ("Erneut versuchen", "Réessayer", "Reintentar"),
        "Vuxa Not Found": ("Vuxa nicht gefunden", "La Vuxa est introuvable", "No se encuentra la Vuxa"),
        "Vuxa Not Answering": ("Vuxa antwortet nicht", "La Vuxa ne répond pas", "La Vuxa no responde"),
        "The camera is attached but does not answer. It is asked again every few seconds; "
        "unplugging it and plugging it back in may help.": (
            "Die Kamera ist angeschlossen, antwortet aber nicht. Die Kamera wird alle paar Sekunden "
            "erneut gefragt; sie aus- und wieder einzustecken kann helfen.",
            "La caméra est branchée mais ne répond pas. Elle est interrogée à nouveau toutes "
            "les quelques secondes ; la débrancher puis la rebrancher peut aider.",
            "La cámara está conectada pero no responde. Se le vuelve a preguntar cada pocos "
            "segundos; desconectarla y volver a conectarla puede ayudar."),
        "Vuxa Can't Be Used": ("Vuxa nicht nutzbar", "La Vuxa est inutilisable", "La Vuxa no se puede usar"),
    },
    "HeaderBar": {
        "Camera tool not working": (
            "Kamerawerkzeug funktioniert nicht",
            "L’outil de la caméra ne fonctionne pas",
            "La herramienta de la cámara no funciona"),
        "Camera status": ("Kamerastatus", "État de la caméra", "Estado de la cámara"),
        "Camera": ("Kamera", "Caméra", "Cámara"),
        "The camera these settings are for": (
            "Die Kamera, für die diese Einstellungen gelten",
            "La caméra à laquelle s’appliquent ces réglages",
            "La cámara a la que se aplican estos ajustes"),
        "Cancel": ("Abbrechen", "Annuler", "Cancelar"),
        "Cancel Update": ("Update abbrechen", "Annuler la mise à jour", "Cancelar la actualización"),
        "Stop downloading the update": (
            "Den Download des Updates stoppen",
            "Arrêter le téléchargement de la mise à jour",
            "Detener la descarga de la actualización"),
        "Preview": ("Vorschau", "Aperçu", "Vista previa"),
        "Auto Everything": ("Alles automatisch", "Tout en auto", "Todo automático"),
        "Autofocus, auto white balance and auto exposure": (
            "Autofokus, automatischer Weißabgleich und automatische Belichtung",
            "Autofocus, balance des blancs automatique et exposition automatique",
            "Enfoque automático, balance de blancos automático y exposición automática"),
        "Refresh": ("Aktualisieren", "Actualiser", "Actualizar"),
        "Read the camera's settings again (%1)": (
            "Die Einstellungen der Kamera erneut lesen (%1)",
            "Relire les réglages de la caméra (%1)",
            "Volver a leer los ajustes de la cámara (%1)"),
        "Looking for the camera…": ("Kamera wird gesucht …", "Recherche de la caméra…", "Buscando la cámara…"),
        "Simulated camera": ("Simulierte Kamera", "Caméra simulée", "Cámara simulada"),
        "Connected over USB": ("Über USB verbunden", "Connectée en USB", "Conectada por USB"),
        "Not connected": ("Nicht verbunden", "Non connectée", "No conectada"),
        "Not answering": ("Antwortet nicht", "Ne répond pas", "No responde"),
        "Can't be used": ("Nicht nutzbar", "Inutilisable", "No se puede usar"),
        "Hide the video preview": ("Die Videovorschau ausblenden", "Masquer l’aperçu vidéo", "Ocultar la vista previa del vídeo"),
        "Show the video preview": ("Die Videovorschau einblenden", "Afficher l’aperçu vidéo", "Mostrar la vista previa del vídeo"),
        "Updating…": ("Wird aktualisiert …", "Mise à jour…", "Actualizando…"),
        "Update to %1": ("Auf %1 aktualisieren", "Mettre à jour vers %1", "Actualizar a %1"),
        "A new version of Vuxa Control is available": (
            "Eine neue Version von Vuxa Control ist verfügbar",
            "Une nouvelle version de Vuxa Control est disponible",
            "Hay una nueva versión de Vuxa Control disponible"),
        "Vuxa Control %1 is the latest version.": (
            "Vuxa Control %1 ist die neueste Version.",
            "Vuxa Control %1 est la version la plus récente.",
            "Vuxa Control %1 es la versión más reciente."),
    },
    "KeptRestore": {
        "Couldn't save your kept settings: the settings file can't be written. They're kept "
        "until you quit.": (
            "Deine gemerkten Einstellungen konnten nicht gespeichert werden: Die "
            "Einstellungsdatei ist nicht beschreibbar. Bis zum Beenden bleiben sie erhalten.",
            "Impossible d’enregistrer vos réglages mémorisés : le fichier de réglages n’est "
            "pas modifiable. Ils sont conservés jusqu’à ce que vous quittiez.",
            "No se pudieron guardar los ajustes recordados: el archivo de ajustes no se puede "
            "escribir. Se conservan hasta que salgas."),
        "Restored your camera settings except %1: %2": (
            ["Deine Kameraeinstellungen wurden wiederhergestellt, außer %1: %2",
             "Deine Kameraeinstellungen wurden wiederhergestellt, außer %1: %2"],
            ["Vos réglages de caméra ont été rétablis, sauf %1 : %2",
             "Vos réglages de caméra ont été rétablis, sauf %1 : %2"],
            ["Se restauraron los ajustes de tu cámara, excepto %1: %2",
             "Se restauraron los ajustes de tu cámara, excepto %1: %2"]),
        "Couldn't restore %1: %2": (
            ["%1 konnte nicht wiederhergestellt werden: %2",
             "%1 konnten nicht wiederhergestellt werden: %2"],
            ["%1 n’a pas pu être rétabli : %2", "%1 n’ont pas pu être rétablis : %2"],
            ["No se pudo restaurar %1: %2", "No se pudieron restaurar %1: %2"]),
        "Couldn't restore %1": (
            ["%1 konnte nicht wiederhergestellt werden", "%1 konnten nicht wiederhergestellt werden"],
            ["%1 n’a pas pu être rétabli", "%1 n’ont pas pu être rétablis"],
            ["No se pudo restaurar %1", "No se pudieron restaurar %1"]),
        "Restored your camera settings": (
            "Deine Kameraeinstellungen wurden wiederhergestellt",
            "Vos réglages de caméra ont été rétablis",
            "Se restauraron los ajustes de tu cámara"),
    },
    "PresetButton": {
        "Save Current Shot as “%1”": (
            "Aktuellen Bildausschnitt als „%1“ speichern",
            "Enregistrer le plan actuel sous « %1 »",
            "Guardar la toma actual como «%1»"),
        "Delete “%1”": ("„%1“ löschen", "Supprimer « %1 »", "Eliminar «%1»"),
    },
    "PreviewPane": {
        "Camera Video": ("Kameravideo", "Vidéo de la caméra", "Vídeo de la cámara"),
        "No Video": ("Kein Video", "Pas de vidéo", "Sin vídeo"),
        "Camera In Use": ("Kamera wird verwendet", "Caméra occupée", "Cámara en uso"),
        "Another app is showing this camera’s picture. The controls still work.": (
            "Eine andere App zeigt das Bild dieser Kamera. Die Regler funktionieren weiterhin.",
            "Une autre application affiche l’image de cette caméra. Les réglages fonctionnent "
            "toujours.",
            "Otra aplicación está mostrando la imagen de esta cámara. Los controles siguen "
            "funcionando."),
        "Open Settings": ("Einstellungen öffnen", "Ouvrir les réglages", "Abrir los ajustes"),
        "Camera Access Off": ("Kamerazugriff aus", "Accès à la caméra désactivé", "Acceso a la cámara desactivado"),
    },
    "Runner": {
        "%1 crashed": (
            "%1 ist abgestürzt",
            "%1 a planté",
            "%1 se bloqueó"),
        "%1 printed more than %2 MB and was stopped": (
            "%1 hat mehr als %2 MB ausgegeben und wurde beendet",
            "%1 a écrit plus de %2 Mo et a été arrêté",
            "%1 escribió más de %2 MB y se detuvo"),
    },
    "SaveTile": {
        "Save…": ("Speichern …", "Enregistrer…", "Guardar…"),
    },
    "SettingsForm": {
        "Shots": ("Bildausschnitte", "Plans", "Tomas"),
        "Lens": ("Objektiv", "Objectif", "Objetivo"),
        "Zoom": ("Zoom", "Zoom", "Zoom"),
        "Focus": ("Fokus", "Mise au point", "Enfoque"),
        "Refocus": ("Neu fokussieren", "Refaire la mise au point", "Volver a enfocar"),
        "Autofocus": ("Autofokus", "Autofocus", "Enfoque automático"),
        "Focus Position": ("Fokusposition", "Position de mise au point", "Posición de enfoque"),
        "Focus is automatic now": (
            "Der Fokus ist jetzt automatisch",
            "La mise au point est maintenant automatique",
            "El enfoque es ahora automático"),
        "White Balance": ("Weißabgleich", "Balance des blancs", "Balance de blancos"),
        "Auto White Balance": ("Automatischer Weißabgleich", "Balance des blancs automatique", "Balance de blancos automático"),
        "Temperature": ("Farbtemperatur", "Température", "Temperatura"),
        "Turn off auto to adjust": (
            "Zum Einstellen Automatik ausschalten",
            "Désactivez l’automatique pour régler",
            "Desactiva el modo automático para ajustar"),
        "White balance is automatic now": (
            "Der Weißabgleich ist jetzt automatisch",
            "La balance des blancs est maintenant automatique",
            "El balance de blancos es ahora automático"),
        "Presets": ("Voreinstellungen", "Préréglages", "Preajustes"),
        "Exposure": ("Belichtung", "Exposition", "Exposición"),
        "Auto": ("Automatisch", "Auto", "Automático"),
        "Aperture Priority": ("Zeitautomatik", "Priorité ouverture", "Prioridad de apertura"),
        "Shutter Priority": ("Blendenautomatik", "Priorité vitesse", "Prioridad de obturación"),
        "Manual": ("Manuell", "Manuel", "Manual"),
        "Mode": ("Modus", "Mode", "Modo"),
        "Shutter": ("Belichtungszeit", "Vitesse d’obturation", "Velocidad de obturación"),
        "Set mode to Manual": (
            "Modus auf Manuell stellen", "Passez le mode en Manuel", "Pon el modo en Manual"),
        "The exposure mode sets the shutter now": (
            "Der Belichtungsmodus bestimmt jetzt die Belichtungszeit",
            "Le mode d’exposition règle maintenant la vitesse",
            "El modo de exposición fija ahora la velocidad de obturación"),
        "Aperture": ("Blende", "Ouverture", "Apertura"),
        "Set mode to Manual or Aperture Priority": (
            "Modus auf Manuell oder Zeitautomatik stellen",
            "Passez le mode en Manuel ou Priorité ouverture",
            "Pon el modo en Manual o Prioridad de apertura"),
        "The exposure mode sets the aperture now": (
            "Der Belichtungsmodus bestimmt jetzt die Blende",
            "Le mode d’exposition règle maintenant l’ouverture",
            "El modo de exposición fija ahora la apertura"),
        "Gain": ("Verstärkung", "Gain", "Ganancia"),
        "Brightness": ("Helligkeit", "Luminosité", "Brillo"),
        "Reset Image": ("Bild zurücksetzen", "Réinitialiser l’image", "Restablecer la imagen"),
        "Image": ("Bild", "Image", "Imagen"),
        "Contrast": ("Kontrast", "Contraste", "Contraste"),
        "Saturation": ("Sättigung", "Saturation", "Saturación"),
        "Sharpness": ("Schärfe", "Netteté", "Nitidez"),
        "Center": ("Zentrieren", "Centrer", "Centrar"),
        "Digital Framing": ("Digitaler Bildausschnitt", "Cadrage numérique", "Encuadre digital"),
        "Digital Zoom": ("Digitalzoom", "Zoom numérique", "Zoom digital"),
        "Pan": ("Schwenken", "Panoramique", "Panorámica"),
        "Tilt": ("Neigen", "Inclinaison", "Inclinación"),
        "Off": ("Aus", "Désactivé", "Desactivado"),
        "50 Hz": ("50 Hz", "50 Hz", "50 Hz"),
        "60 Hz": ("60 Hz", "60 Hz", "60 Hz"),
        "Anti-flicker": ("Flimmerschutz", "Anti-scintillement", "Antiparpadeo"),
        "Warm 3200 K": ("Warm 3200 K", "Chaud 3200 K", "Cálido 3200 K"),
        "Daylight 5600 K": ("Tageslicht 5600 K", "Lumière du jour 5600 K", "Luz de día 5600 K"),
        "kelvin": ("Kelvin", "kelvins", "kelvin"),
        "f-number": ("Blendenzahl", "nombre f", "número f"),
        "times": ("fach", "fois", "aumentos"),
        "degrees": ("Grad", "degrés", "grados"),
        "mm": ("Millimeter", "millimètres", "milímetros"),
    },
    "Autostart": {
        "the app's path holds a control character": (
            "der Pfad der App enthält ein Steuerzeichen",
            "le chemin de l’application contient un caractère de contrôle",
            "la ruta de la aplicación contiene un carácter de control"),
        "the app's path holds “%”, which login cannot start a program from; move the app to a "
        "folder without it": (
            "der Pfad der App enthält „%“, und von dort kann die Anmeldung kein Programm "
            "starten; verschiebe die App in einen Ordner ohne dieses Zeichen",
            "le chemin de l’application contient « % », d’où l’ouverture de session ne peut "
            "lancer aucun programme ; déplacez l’application dans un dossier qui n’en contient "
            "pas",
            "la ruta de la aplicación contiene «%», desde donde el inicio de sesión no puede "
            "abrir ningún programa; mueve la aplicación a una carpeta sin ese carácter"),
    },
    "platform::Spinner": {
        "Progress": ("Fortschritt", "Progression", "Progreso"),
    },
    "ShotNaming": {
        "Save Current Shot": ("Aktuellen Bildausschnitt speichern", "Enregistrer le plan actuel", "Guardar la toma actual"),
        "Saves the lens and focus positions. The preset also appears in the shortcut keypad’s "
        "Shot Preset key.": (
            "Speichert die Objektiv- und Fokusposition. Der Bildausschnitt erscheint auch auf "
            "der Taste „Shot Preset“ des Tastenfelds.",
            "Enregistre les positions de l’objectif et de la mise au point. Le plan apparaît "
            "aussi sur la touche Shot Preset du pavé de raccourcis.",
            "Guarda las posiciones del objetivo y del enfoque. La toma también aparece en la "
            "tecla Shot Preset del teclado de atajos."),
        "Saves the lens and focus positions.": (
            "Speichert die Objektiv- und Fokusposition.",
            "Enregistre les positions de l’objectif et de la mise au point.",
            "Guarda las posiciones del objetivo y del enfoque."),
        "Name": ("Name", "Nom", "Nombre"),
        "Preset Name": ("Name des Bildausschnitts", "Nom du plan", "Nombre de la toma"),
        "Save": ("Speichern", "Enregistrer", "Guardar"),
        "Cancel": ("Abbrechen", "Annuler", "Cancelar"),
    },
    "ShotsGrid": {
        "Delete “%1”?": ("„%1“ löschen?", "Supprimer « %1 » ?", "¿Eliminar «%1»?"),
        "It is removed from the shared presets folder, so the shortcut keypad and every other "
        "program that uses the folder lose it too.": (
            "Er wird aus dem gemeinsamen Ordner entfernt, sodass auch das Tastenfeld und jedes "
            "andere Programm, das den Ordner nutzt, ihn verlieren.",
            "Il est retiré du dossier partagé des plans ; le pavé de raccourcis et tous les "
            "autres programmes qui utilisent ce dossier le perdent aussi.",
            "Se quita de la carpeta compartida de tomas, así que el teclado de atajos y todos "
            "los demás programas que usan la carpeta también la pierden."),
        "Delete": ("Löschen", "Supprimer", "Eliminar"),
        "Couldn't delete “%1”: %2": (
            "„%1“ konnte nicht gelöscht werden: %2",
            "Impossible de supprimer « %1 » : %2",
            "No se pudo eliminar «%1»: %2"),
    },
    "SliderRow": {
        "Double-click to type a value": (
            "Doppelklicken, um einen Wert einzugeben",
            "Double-cliquez pour saisir une valeur",
            "Haz doble clic para escribir un valor"),
        "Type a value and press Enter": (
            "Einen Wert eingeben und die Eingabetaste drücken",
            "Saisissez une valeur et appuyez sur Entrée",
            "Escribe un valor y pulsa Intro"),
        "Reset %1 to Default": (
            "%1 auf Standard zurücksetzen",
            "Rétablir la valeur par défaut de %1",
            "Restablecer %1 al valor predeterminado"),
        "“%1” is not a value for %2: type a number, such as %3.": (
            "„%1“ ist kein Wert für %2: Gib eine Zahl ein, etwa %3.",
            "« %1 » n’est pas une valeur pour %2 : saisissez un nombre, par exemple %3.",
            "«%1» no es un valor para %2: escribe un número, como %3."),
    },
    "ToolFailures": {
        "Manual": ("Manuell", "Manuel", "Manual"),
        "Off": ("Aus", "Désactivé", "Desactivado"),
        "No Vuxa found on USB. Is it in wired webcam mode?": (
            "Keine Vuxa an USB gefunden. Ist sie im kabelgebundenen Webcam-Modus?",
            "Aucune Vuxa trouvée en USB. Est-elle en mode webcam filaire ?",
            "No se encontró ninguna Vuxa por USB. ¿Está en modo webcam por cable?"),
        "That Vuxa is no longer attached.": (
            "Diese Vuxa ist nicht mehr angeschlossen.",
            "Cette Vuxa n’est plus branchée.",
            "Esa Vuxa ya no está conectada."),
        "Several Vuxas have the same serial number; choose one by its USB port.": (
            "Mehrere Vuxas haben dieselbe Seriennummer; wähle eine nach ihrem USB-Anschluss.",
            "Plusieurs Vuxa ont le même numéro de série ; choisissez-en une par son port USB.",
            "Varias Vuxa tienen el mismo número de serie; elige una por su puerto USB."),
        "The camera was disconnected.": (
            "Die Kamera wurde getrennt.",
            "La caméra a été débranchée.",
            "La cámara se desconectó."),
        "The camera did not answer in time while %1 was being changed.": (
            "Die Kamera hat nicht rechtzeitig geantwortet, während %1 geändert wurde.",
            "La caméra n’a pas répondu à temps pendant la modification de %1.",
            "La cámara no respondió a tiempo mientras se cambiaba %1."),
        "The camera did not answer in time while %1 was being read.": (
            "Die Kamera hat nicht rechtzeitig geantwortet, während %1 gelesen wurde.",
            "La caméra n’a pas répondu à temps pendant la lecture de %1.",
            "La cámara no respondió a tiempo mientras se leía %1."),
        "The camera did not answer in time.": (
            "Die Kamera hat nicht rechtzeitig geantwortet.",
            "La caméra n’a pas répondu à temps.",
            "La cámara no respondió a tiempo."),
        "Couldn't read any of the camera's settings.": (
            "Keine Einstellung der Kamera konnte gelesen werden.",
            "Aucun réglage de la caméra n’a pu être lu.",
            "No se pudo leer ningún ajuste de la cámara."),
        "Couldn't read %1 from the camera.": (
            "%1 konnte nicht von der Kamera gelesen werden.",
            "Impossible de lire %1 depuis la caméra.",
            "No se pudo leer %1 de la cámara."),
        "The video driver has no %1 control for this camera. Plugging the camera in again may "
        "bring it back.": (
            "Der Videotreiber hat für diese Kamera keine Einstellung %1. Die Kamera neu "
            "anzustecken kann sie zurückbringen.",
            "Le pilote vidéo n’a pas de réglage %1 pour cette caméra. Rebrancher la caméra peut "
            "le rétablir.",
            "El controlador de vídeo no tiene el ajuste %1 para esta cámara. Volver a conectar la "
            "cámara puede recuperarlo."),
        "%1 has no default to go back to.": (
            "Für %1 gibt es keinen Standardwert.",
            "%1 n’a pas de valeur par défaut.",
            "%1 no tiene valor predeterminado."),
        "%1 was changed but couldn't be read back.": (
            "%1 wurde geändert, konnte aber nicht zurückgelesen werden.",
            "%1 a été modifié mais n’a pas pu être relu.",
            "%1 se cambió, pero no se pudo volver a leer."),
        "Another program has priority on the camera, so %1 was not changed.": (
            "Ein anderes Programm hat Vorrang bei der Kamera, daher wurde %1 nicht geändert.",
            "Un autre programme a la priorité sur la caméra ; %1 n’a donc pas été modifié.",
            "Otro programa tiene prioridad sobre la cámara, así que %1 no se cambió."),
        "The video driver doesn't accept this value for %1.": (
            "Der Videotreiber akzeptiert diesen Wert für %1 nicht.",
            "Le pilote vidéo n’accepte pas cette valeur pour %1.",
            "El controlador de vídeo no acepta este valor para %1."),
        "The video driver can't pass this value for %1 to the camera.": (
            "Der Videotreiber kann diesen Wert für %1 nicht an die Kamera weitergeben.",
            "Le pilote vidéo ne peut pas transmettre cette valeur de %1 à la caméra.",
            "El controlador de vídeo no puede pasar este valor de %1 a la cámara."),
        "The camera was not ready for %1. Try again.": (
            "Die Kamera war für %1 nicht bereit. Versuche es erneut.",
            "La caméra n’était pas prête pour %1. Réessayez.",
            "La cámara no estaba lista para %1. Vuelve a intentarlo."),
        "%1 is set by %2 now. Set %2 to %3 first.": (
            "%1 wird jetzt von %2 bestimmt. Stelle %2 zuerst auf %3.",
            "%1 est réglé par %2 pour l’instant. Réglez d’abord %2 sur %3.",
            "%1 lo determina ahora %2. Pon primero %2 en %3."),
        "The camera can't take %1 in its present state.": (
            "Die Kamera kann %1 in ihrem jetzigen Zustand nicht übernehmen.",
            "La caméra ne peut pas accepter %1 dans son état actuel.",
            "La cámara no puede aceptar %1 en su estado actual."),
        "The camera refused %1: the value is out of its range.": (
            "Die Kamera hat %1 abgelehnt: Der Wert liegt außerhalb ihres Bereichs.",
            "La caméra a refusé %1 : la valeur est hors de sa plage.",
            "La cámara rechazó %1: el valor está fuera de su rango."),
        "The camera refused %1: the value is not valid.": (
            "Die Kamera hat %1 abgelehnt: Der Wert ist ungültig.",
            "La caméra a refusé %1 : la valeur n’est pas valide.",
            "La cámara rechazó %1: el valor no es válido."),
        "The camera refused %1.": (
            "Die Kamera hat %1 abgelehnt.",
            "La caméra a refusé %1.",
            "La cámara rechazó %1."),
        "The camera reports no usable range for %1.": (
            "Die Kamera meldet für %1 keinen nutzbaren Bereich.",
            "La caméra n’indique aucune plage utilisable pour %1.",
            "La cámara no indica ningún rango utilizable para %1."),
        "That value is out of range for %1.": (
            "Dieser Wert liegt außerhalb des Bereichs von %1.",
            "Cette valeur est hors de la plage de %1.",
            "Ese valor está fuera del rango de %1."),
        "The camera doesn't offer that choice for %1.": (
            "Die Kamera bietet diese Wahl für %1 nicht an.",
            "La caméra ne propose pas ce choix pour %1.",
            "La cámara no ofrece esa opción para %1."),
        "This camera offers no Auto for %1: the video driver offers it to UVC 1.5 cameras only. "
        "Choose 50 Hz or 60 Hz.": (
            "Diese Kamera bietet für %1 keine Automatik: Der Videotreiber bietet sie nur "
            "UVC-1.5-Kameras. Wähle 50 Hz oder 60 Hz.",
            "Cette caméra n’offre pas de mode Auto pour %1 : le pilote vidéo ne l’offre qu’aux "
            "caméras UVC 1.5. Choisissez 50 Hz ou 60 Hz.",
            "Esta cámara no ofrece Automático para %1: el controlador de vídeo solo lo ofrece a "
            "cámaras UVC 1.5. Elige 50 Hz o 60 Hz."),
        "This camera offers no Auto for %1: it did not take it when it was plugged in. Choose "
        "50 Hz or 60 Hz.": (
            "Diese Kamera bietet für %1 keine Automatik: Die Kamera hat sie beim Anstecken nicht "
            "angenommen. Wähle 50 Hz oder 60 Hz.",
            "Cette caméra n’offre pas de mode Auto pour %1 : elle ne l’a pas accepté quand elle "
            "a été branchée. Choisissez 50 Hz ou 60 Hz.",
            "Esta cámara no ofrece Automático para %1: no lo aceptó al conectarla. Elige 50 Hz "
            "o 60 Hz."),
        "The camera's changes can't be followed as they happen over this connection; they show "
        "at the next reading.": (
            "Die Änderungen der Kamera lassen sich über diese Verbindung nicht sofort verfolgen; "
            "sie erscheinen beim nächsten Lesen.",
            "Les changements de la caméra ne peuvent pas être suivis en direct par cette "
            "connexion ; ils apparaissent à la lecture suivante.",
            "Los cambios de la cámara no se pueden seguir al momento por esta conexión; "
            "aparecen en la siguiente lectura."),
        "VUXA_BACKEND must be v4l2 or libusb, not “%1”.": (
            "VUXA_BACKEND muss v4l2 oder libusb sein, nicht „%1“.",
            "VUXA_BACKEND doit valoir v4l2 ou libusb, et non « %1 ».",
            "VUXA_BACKEND debe ser v4l2 o libusb, no «%1»."),
        "Vuxa Control's camera tool didn't understand what it was asked. Reinstalling Vuxa "
        "Control should help.": (
            "Das Kamerawerkzeug von Vuxa Control hat nicht verstanden, worum es gebeten wurde. "
            "Eine Neuinstallation von Vuxa Control sollte helfen.",
            "L’outil de la caméra de Vuxa Control n’a pas compris ce qui lui était demandé. "
            "Réinstaller Vuxa Control devrait aider.",
            "La herramienta de la cámara de Vuxa Control no entendió lo que se le pidió. "
            "Reinstalar Vuxa Control debería ayudar."),
        "the camera refused it": (
            "die Kamera hat den Wert abgelehnt",
            "la caméra a refusé la valeur",
            "la cámara rechazó el valor"),
        "the video driver refused it": (
            "der Videotreiber hat den Wert abgelehnt",
            "le pilote vidéo a refusé la valeur",
            "el controlador de vídeo rechazó el valor"),
        "the camera doesn't offer that value": (
            "die Kamera bietet diesen Wert nicht an",
            "la caméra ne propose pas cette valeur",
            "la cámara no ofrece ese valor"),
        "%1 sets it now": ("%1 bestimmt den Wert jetzt", "%1 le règle pour l’instant", "%1 lo determina ahora"),
        "the camera was disconnected": (
            "die Kamera wurde getrennt",
            "la caméra a été débranchée",
            "la cámara se desconectó"),
        "the camera is not connected": (
            "die Kamera ist nicht angeschlossen",
            "la caméra n’est pas branchée",
            "la cámara no está conectada"),
        "the camera did not answer in time": (
            "die Kamera hat nicht rechtzeitig geantwortet",
            "la caméra n’a pas répondu à temps",
            "la cámara no respondió a tiempo"),
        "another program has priority on the camera": (
            "ein anderes Programm hat Vorrang bei der Kamera",
            "un autre programme a la priorité sur la caméra",
            "otro programa tiene prioridad sobre la cámara"),
        "the camera was not ready": (
            "die Kamera war nicht bereit",
            "la caméra n’était pas prête",
            "la cámara no estaba lista"),
    },
    "Updater": {
        "Couldn’t check for updates": (
            "Nach Updates konnte nicht gesucht werden",
            "Impossible de rechercher des mises à jour",
            "No se pudo buscar actualizaciones"),
        "The update server didn’t answer. Try again later.": (
            "Der Update-Server hat nicht geantwortet. Versuche es später erneut.",
            "Le serveur de mises à jour n’a pas répondu. Réessayez plus tard.",
            "El servidor de actualizaciones no respondió. Inténtalo más tarde."),
        "Updates for Vuxa Control come from your system’s package manager.": (
            "Updates für Vuxa Control kommen über die Paketverwaltung deines Systems.",
            "Les mises à jour de Vuxa Control viennent du gestionnaire de paquets de votre "
            "système.",
            "Las actualizaciones de Vuxa Control llegan a través del gestor de paquetes de tu "
            "sistema."),
        "The update server’s answer isn’t signed with Vuxa Control’s release key, so it was "
        "ignored.": (
            "Die Antwort des Update-Servers ist nicht mit dem Release-Schlüssel von Vuxa "
            "Control signiert und wurde daher ignoriert.",
            "La réponse du serveur de mises à jour n’est pas signée avec la clé de publication "
            "de Vuxa Control ; elle a donc été ignorée.",
            "La respuesta del servidor de actualizaciones no está firmada con la clave de "
            "publicación de Vuxa Control, así que se ha ignorado."),
        "The update server’s answer is out of date, so it was ignored. Try again later.": (
            "Die Antwort des Update-Servers ist veraltet und wurde daher ignoriert. Versuche "
            "es später erneut.",
            "La réponse du serveur de mises à jour est périmée ; elle a donc été ignorée. "
            "Réessayez plus tard.",
            "La respuesta del servidor de actualizaciones está desfasada, así que se ha "
            "ignorado. Inténtalo más tarde."),
        "Check for Updates": ("Nach Updates suchen", "Rechercher des mises à jour", "Buscar actualizaciones"),
        "Update failed": ("Update fehlgeschlagen", "Échec de la mise à jour", "La actualización falló"),
        "There isn’t enough disk space for the update.": (
            "Für das Update ist nicht genug Speicherplatz frei.",
            "Il n’y a pas assez d’espace disque pour la mise à jour.",
            "No hay suficiente espacio en disco para la actualización."),
        "The download stalled: the update server stopped sending. Try again later.": (
            "Der Download stockt: Der Update-Server sendet nichts mehr. Versuche es später "
            "erneut.",
            "Le téléchargement est bloqué : le serveur de mises à jour n’envoie plus rien. "
            "Réessayez plus tard.",
            "La descarga se ha detenido: el servidor de actualizaciones dejó de enviar. "
            "Inténtalo más tarde."),
        "The download is larger than any update can be.": (
            "Der Download ist größer, als ein Update sein kann.",
            "Le téléchargement est plus gros qu’une mise à jour ne peut l’être.",
            "La descarga es más grande de lo que puede ser una actualización."),
        "The download is too slow: the update server sends almost nothing. Try again later.": (
            "Der Download ist zu langsam: Der Update-Server sendet fast nichts. Versuche es "
            "später erneut.",
            "Le téléchargement est trop lent : le serveur de mises à jour n’envoie presque "
            "rien. Réessayez plus tard.",
            "La descarga es demasiado lenta: el servidor de actualizaciones apenas envía "
            "nada. Inténtalo más tarde."),
        "Couldn’t save the update: %1": (
            "Das Update konnte nicht gesichert werden: %1",
            "Impossible d’enregistrer la mise à jour : %1",
            "No se pudo guardar la actualización: %1"),
        "The download was damaged (checksum mismatch).": (
            "Der Download war beschädigt (Prüfsumme stimmt nicht).",
            "Le téléchargement était endommagé (somme de contrôle incorrecte).",
            "La descarga estaba dañada (la suma de comprobación no coincide)."),
        "Couldn’t unpack the update.": (
            "Das Update konnte nicht entpackt werden.",
            "Impossible de décompresser la mise à jour.",
            "No se pudo descomprimir la actualización."),
        "The update had no app in it.": (
            "Das Update enthielt keine App.",
            "La mise à jour ne contenait aucune application.",
            "La actualización no contenía ninguna aplicación."),
        "The update isn’t signed by Pellworth.": (
            "Das Update ist nicht von Pellworth signiert.",
            "La mise à jour n’est pas signée par Pellworth.",
            "La actualización no está firmada por Pellworth."),
        "The downloaded app has an unexpected build number.": (
            "Die heruntergeladene App hat eine unerwartete Build-Nummer.",
            "L’application téléchargée a un numéro de build inattendu.",
            "La aplicación descargada tiene un número de compilación inesperado."),
        "Vuxa Control isn’t running from an app bundle.": (
            "Vuxa Control läuft nicht aus einem App-Paket.",
            "Vuxa Control ne s’exécute pas depuis un paquet d’application.",
            "Vuxa Control no se está ejecutando desde un paquete de aplicación."),
        "Couldn’t start %1": ("%1 konnte nicht gestartet werden", "Impossible de lancer %1", "No se pudo iniciar %1"),
    },
    "VuxaControlApp": {
        "Vuxa Control": ("Vuxa Control", "Vuxa Control", "Vuxa Control"),
        "&File": ("&Datei", "&Fichier", "&Archivo"),
        "&Quit": ("&Beenden", "&Quitter", "&Salir"),
        "&View": ("&Ansicht", "&Affichage", "&Ver"),
        "&Refresh": ("&Aktualisieren", "&Actualiser", "Actuali&zar"),
        "Show &Preview": ("&Vorschau zeigen", "Afficher l’a&perçu", "Mostrar &vista previa"),
        "&Keep My Settings": ("Einstellungen &merken", "&Mémoriser mes réglages", "&Recordar mis ajustes"),
        "&Forget My Settings…": ("Einstellungen &vergessen …", "&Oublier mes réglages…", "&Olvidar mis ajustes…"),
        "Keep Settings &When Closed": (
            "Einstellungen auch &geschlossen merken",
            "Mémoriser les réglages &fenêtre fermée",
            "Recordar los ajustes &con la ventana cerrada"),
        "&Help": ("&Hilfe", "&Aide", "Ay&uda"),
        "&About Vuxa Control": ("&Über Vuxa Control", "À &propos de Vuxa Control", "&Acerca de Vuxa Control"),
        "Check for &Updates…": ("Nach &Updates suchen …", "Rechercher des &mises à jour…", "Buscar act&ualizaciones…"),
        "Check for Updates": ("Nach Updates suchen", "Rechercher des mises à jour", "Buscar actualizaciones"),
        "This copy of Vuxa Control was built without an update feed, so it can’t check for "
        "updates.": (
            "Diese Kopie von Vuxa Control wurde ohne Update-Feed gebaut und kann daher nicht "
            "nach Updates suchen.",
            "Cette copie de Vuxa Control a été compilée sans flux de mises à jour ; elle ne peut "
            "donc pas en rechercher.",
            "Esta copia de Vuxa Control se compiló sin fuente de actualizaciones, así que no "
            "puede buscarlas."),
        "The background keeper is running: it gives your kept settings back to the camera "
        "while this window is closed.": (
            "Der Hintergrunddienst läuft: Er gibt der Kamera deine gemerkten Einstellungen "
            "zurück, solange dieses Fenster geschlossen ist.",
            "Le gardien en arrière-plan est actif : il rend vos réglages mémorisés à la caméra "
            "tant que cette fenêtre est fermée.",
            "El guardián en segundo plano está activo: devuelve tus ajustes recordados a la "
            "cámara mientras esta ventana está cerrada."),
        "The background keeper starts when this window closes.": (
            "Der Hintergrunddienst startet, wenn dieses Fenster geschlossen wird.",
            "Le gardien en arrière-plan démarre à la fermeture de cette fenêtre.",
            "El guardián en segundo plano se inicia al cerrar esta ventana."),
        "The background keeper is off: your kept settings go back to the camera only while "
        "this window is open.": (
            "Der Hintergrunddienst ist aus: Deine gemerkten Einstellungen gehen nur an die "
            "Kamera zurück, solange dieses Fenster offen ist.",
            "Le gardien en arrière-plan est désactivé : vos réglages mémorisés ne sont rendus "
            "à la caméra que tant que cette fenêtre est ouverte.",
            "El guardián en segundo plano está desactivado: tus ajustes recordados solo "
            "vuelven a la cámara mientras esta ventana está abierta."),
        "About Vuxa Control": ("Über Vuxa Control", "À propos de Vuxa Control", "Acerca de Vuxa Control"),
        "<b>Vuxa Control %1</b> (build %2)<p>Sliders, toggles and shot presets for the Vuxa "
        "camera, beside its live video.<p>%3<p>© 2026 Pellworth. All rights reserved.<br>"
        "<a href=\"%4\">%4</a>": (
            "<b>Vuxa Control %1</b> (Build %2)<p>Regler, Schalter und gespeicherte Bildausschnitte für "
            "die Vuxa-Kamera, neben ihrem Livebild.<p>%3<p>© 2026 Pellworth. Alle Rechte "
            "vorbehalten.<br><a href=\"%4\">%4</a>",
            "<b>Vuxa Control %1</b> (build %2)<p>Curseurs, interrupteurs et préréglages de "
            "plans pour la caméra Vuxa, à côté de sa vidéo en direct.<p>%3<p>© 2026 "
            "Pellworth. Tous droits réservés.<br><a href=\"%4\">%4</a>",
            "<b>Vuxa Control %1</b> (compilación %2)<p>Controles deslizantes, interruptores "
            "y preajustes de toma para la cámara Vuxa, junto a su vídeo en directo.<p>%3<p>"
            "© 2026 Pellworth. Todos los derechos reservados.<br><a href=\"%4\">%4</a>"),
        "Forget My Settings": ("Einstellungen vergessen", "Oublier mes réglages", "Olvidar mis ajustes"),
        "Forget your camera settings?": (
            "Deine Kameraeinstellungen vergessen?",
            "Oublier vos réglages de caméra ?",
            "¿Olvidar los ajustes de tu cámara?"),
        "Vuxa Control will no longer put back the values you set on this camera when it "
        "returns.": (
            "Vuxa Control stellt die Werte, die du an dieser Kamera eingestellt hast, nicht "
            "mehr wieder her, wenn sie zurückkehrt.",
            "Vuxa Control ne rétablira plus les valeurs que vous avez réglées sur cette caméra "
            "quand elle reviendra.",
            "Vuxa Control ya no volverá a poner los valores que ajustaste en esta cámara "
            "cuando vuelva."),
        "Forget": ("Vergessen", "Oublier", "Olvidar"),
        "Forgot your camera settings": (
            "Deine Kameraeinstellungen wurden vergessen",
            "Vos réglages de caméra ont été oubliés",
            "Se olvidaron los ajustes de tu cámara"),
        "Keep Settings When Closed": (
            "Einstellungen auch geschlossen merken",
            "Mémoriser les réglages fenêtre fermée",
            "Recordar los ajustes con la ventana cerrada"),
        "Vuxa Control couldn’t change what starts at login: %1": (
            "Vuxa Control konnte nicht ändern, was bei der Anmeldung startet: %1",
            "Vuxa Control n’a pas pu modifier ce qui démarre à l’ouverture de session : %1",
            "Vuxa Control no pudo cambiar lo que se inicia al iniciar sesión: %1"),
    },
    "platform::Words": {
        "Connect the Vuxa to this Mac with USB and switch it to wired webcam mode. This window "
        "reconnects on its own.": (
            "Schließe die Vuxa per USB an diesen Mac an und stelle sie auf den "
            "kabelgebundenen Webcam-Modus. Dieses Fenster verbindet sich von selbst neu.",
            "Branchez la Vuxa à ce Mac en USB et passez-la en mode webcam filaire. Cette "
            "fenêtre se reconnecte d’elle-même.",
            "Conecta la Vuxa a este Mac por USB y ponla en modo webcam por cable. Esta ventana "
            "se vuelve a conectar sola."),
        "The Vuxa’s video feed isn’t showing up as a camera on this Mac.": (
            "Das Videosignal der Vuxa erscheint auf diesem Mac nicht als Kamera.",
            "Le flux vidéo de la Vuxa n’apparaît pas comme une caméra sur ce Mac.",
            "La señal de vídeo de la Vuxa no aparece como cámara en este Mac."),
        "Allow Vuxa Control in System Settings › Privacy & Security › Camera.": (
            "Erlaube Vuxa Control unter Systemeinstellungen › Datenschutz & Sicherheit › "
            "Kamera.",
            "Autorisez Vuxa Control dans Réglages Système › Confidentialité et sécurité › "
            "Caméra.",
            "Permite Vuxa Control en Ajustes del Sistema › Privacidad y seguridad › Cámara."),
        "Connect the Vuxa to this computer with USB and switch it to wired webcam mode. This "
        "window reconnects on its own.": (
            "Schließe die Vuxa per USB an diesen Computer an und stelle sie auf den "
            "kabelgebundenen Webcam-Modus. Dieses Fenster verbindet sich von selbst neu.",
            "Branchez la Vuxa à cet ordinateur en USB et passez-la en mode webcam filaire. "
            "Cette fenêtre se reconnecte d’elle-même.",
            "Conecta la Vuxa a este ordenador por USB y ponla en modo webcam por cable. Esta "
            "ventana se vuelve a conectar sola."),
        "The Vuxa’s video feed isn’t showing up as a camera on this computer.": (
            "Das Videosignal der Vuxa erscheint auf diesem Computer nicht als Kamera.",
            "Le flux vidéo de la Vuxa n’apparaît pas comme une caméra sur cet ordinateur.",
            "La señal de vídeo de la Vuxa no aparece como cámara en este ordenador."),
        "Vuxa Control may not open the camera’s video device. Add your user to the video "
        "group, then log in again.": (
            "Vuxa Control darf das Videogerät der Kamera nicht öffnen. Füge deinen Benutzer "
            "der Gruppe „video“ hinzu und melde dich dann neu an.",
            "Vuxa Control n’a pas le droit d’ouvrir le périphérique vidéo de la caméra. "
            "Ajoutez votre utilisateur au groupe video, puis reconnectez-vous.",
            "Vuxa Control no puede abrir el dispositivo de vídeo de la cámara. Añade tu "
            "usuario al grupo video y vuelve a iniciar sesión."),
    },
}
