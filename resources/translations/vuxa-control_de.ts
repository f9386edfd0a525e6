<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
    <context>
        <name>Autostart</name>
        <message>
            <source>the app's path holds a control character</source>
            <translation>der Pfad der App enthält ein Steuerzeichen</translation>
        </message>
        <message>
            <source>the app's path holds “%”, which login cannot start a program from; move the app to a folder without it</source>
            <translation>der Pfad der App enthält „%“, und von dort kann die Anmeldung kein Programm starten; verschiebe die App in einen Ordner ohne dieses Zeichen</translation>
        </message>
    </context>
    <context>
        <name>Camera</name>
        <message>
            <source>Applied %1</source>
            <translation>%1 angewendet</translation>
        </message>
        <message>
            <source>Couldn't read the camera's settings</source>
            <translation>Die Einstellungen der Kamera konnten nicht gelesen werden</translation>
        </message>
        <message>
            <source>vuxactl failed</source>
            <translation>vuxactl ist fehlgeschlagen</translation>
        </message>
        <message>
            <source>%1 was not fully applied: %2</source>
            <translation>%1 wurde nicht vollständig angewendet: %2</translation>
        </message>
        <message>
            <source>%1 was not fully applied. %2</source>
            <translation>%1 wurde nicht vollständig angewendet. %2</translation>
        </message>
    </context>
    <context>
        <name>ContentView</name>
        <message>
            <source>Try Again</source>
            <translation>Erneut versuchen</translation>
        </message>
        <message>
            <source>Vuxa Not Found</source>
            <translation>Vuxa nicht gefunden</translation>
        </message>
        <message>
            <source>Vuxa Not Answering</source>
            <translation>Vuxa antwortet nicht</translation>
        </message>
        <message>
            <source>The camera is attached but does not answer. It is asked again every few seconds; unplugging it and plugging it back in may help.</source>
            <translation>Die Kamera ist angeschlossen, antwortet aber nicht. Die Kamera wird alle paar Sekunden erneut gefragt; sie aus- und wieder einzustecken kann helfen.</translation>
        </message>
        <message>
            <source>Vuxa Can't Be Used</source>
            <translation>Vuxa nicht nutzbar</translation>
        </message>
        <message>
            <source>Camera Tool Not Working</source>
            <translation>Kamerawerkzeug funktioniert nicht</translation>
        </message>
        <message>
            <source>Vuxa Control reaches the camera through its tool, vuxactl, which did not run: %1. Reinstalling Vuxa Control should bring it back.</source>
            <translation>Vuxa Control erreicht die Kamera über sein Werkzeug vuxactl, das nicht lief: %1. Eine Neuinstallation von Vuxa Control sollte es zurückbringen.</translation>
        </message>
    </context>
    <context>
        <name>Controls</name>
        <message>
            <source>Autofocus</source>
            <translation>Autofokus</translation>
        </message>
        <message>
            <source>Focus Position</source>
            <translation>Fokusposition</translation>
        </message>
        <message>
            <source>Exposure Mode</source>
            <translation>Belichtungsmodus</translation>
        </message>
        <message>
            <source>Shutter</source>
            <translation>Belichtungszeit</translation>
        </message>
        <message>
            <source>Aperture</source>
            <translation>Blende</translation>
        </message>
        <message>
            <source>Zoom</source>
            <translation>Zoom</translation>
        </message>
        <message>
            <source>Digital Zoom</source>
            <translation>Digitalzoom</translation>
        </message>
        <message>
            <source>Pan and Tilt</source>
            <translation>Schwenken und Neigen</translation>
        </message>
        <message>
            <source>Brightness</source>
            <translation>Helligkeit</translation>
        </message>
        <message>
            <source>Contrast</source>
            <translation>Kontrast</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Sättigung</translation>
        </message>
        <message>
            <source>Sharpness</source>
            <translation>Schärfe</translation>
        </message>
        <message>
            <source>Gain</source>
            <translation>Verstärkung</translation>
        </message>
        <message>
            <source>Auto White Balance</source>
            <translation>Automatischer Weißabgleich</translation>
        </message>
        <message>
            <source>White Balance</source>
            <translation>Weißabgleich</translation>
        </message>
        <message>
            <source>Anti-flicker</source>
            <translation>Flimmerschutz</translation>
        </message>
    </context>
    <context>
        <name>HeaderBar</name>
        <message>
            <source>Camera status</source>
            <translation>Kamerastatus</translation>
        </message>
        <message>
            <source>Camera</source>
            <translation>Kamera</translation>
        </message>
        <message>
            <source>The camera these settings are for</source>
            <translation>Die Kamera, für die diese Einstellungen gelten</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
        <message>
            <source>Cancel Update</source>
            <translation>Update abbrechen</translation>
        </message>
        <message>
            <source>Stop downloading the update</source>
            <translation>Den Download des Updates stoppen</translation>
        </message>
        <message>
            <source>Preview</source>
            <translation>Vorschau</translation>
        </message>
        <message>
            <source>Auto Everything</source>
            <translation>Alles automatisch</translation>
        </message>
        <message>
            <source>Autofocus, auto white balance and auto exposure</source>
            <translation>Autofokus, automatischer Weißabgleich und automatische Belichtung</translation>
        </message>
        <message>
            <source>Refresh</source>
            <translation>Aktualisieren</translation>
        </message>
        <message>
            <source>Read the camera's settings again (%1)</source>
            <translation>Die Einstellungen der Kamera erneut lesen (%1)</translation>
        </message>
        <message>
            <source>Looking for the camera…</source>
            <translation>Kamera wird gesucht …</translation>
        </message>
        <message>
            <source>Simulated camera</source>
            <translation>Simulierte Kamera</translation>
        </message>
        <message>
            <source>Connected over USB</source>
            <translation>Über USB verbunden</translation>
        </message>
        <message>
            <source>Not connected</source>
            <translation>Nicht verbunden</translation>
        </message>
        <message>
            <source>Not answering</source>
            <translation>Antwortet nicht</translation>
        </message>
        <message>
            <source>Can't be used</source>
            <translation>Nicht nutzbar</translation>
        </message>
        <message>
            <source>Hide the video preview</source>
            <translation>Die Videovorschau ausblenden</translation>
        </message>
        <message>
            <source>Show the video preview</source>
            <translation>Die Videovorschau einblenden</translation>
        </message>
        <message>
            <source>Updating…</source>
            <translation>Wird aktualisiert …</translation>
        </message>
        <message>
            <source>Update to %1</source>
            <translation>Auf %1 aktualisieren</translation>
        </message>
        <message>
            <source>A new version of Vuxa Control is available</source>
            <translation>Eine neue Version von Vuxa Control ist verfügbar</translation>
        </message>
        <message>
            <source>Vuxa Control %1 is the latest version.</source>
            <translation>Vuxa Control %1 ist die neueste Version.</translation>
        </message>
        <message>
            <source>Camera tool not working</source>
            <translation>Kamerawerkzeug funktioniert nicht</translation>
        </message>
    </context>
    <context>
        <name>KeptRestore</name>
        <message>
            <source>Couldn't save your kept settings: the settings file can't be written. They're kept until you quit.</source>
            <translation>Deine gemerkten Einstellungen konnten nicht gespeichert werden: Die Einstellungsdatei ist nicht beschreibbar. Bis zum Beenden bleiben sie erhalten.</translation>
        </message>
        <message numerus="yes">
            <source>Restored your camera settings except %1: %2</source>
            <translation>
                <numerusform>Deine Kameraeinstellungen wurden wiederhergestellt, außer %1: %2</numerusform>
                <numerusform>Deine Kameraeinstellungen wurden wiederhergestellt, außer %1: %2</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Couldn't restore %1: %2</source>
            <translation>
                <numerusform>%1 konnte nicht wiederhergestellt werden: %2</numerusform>
                <numerusform>%1 konnten nicht wiederhergestellt werden: %2</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Couldn't restore %1</source>
            <translation>
                <numerusform>%1 konnte nicht wiederhergestellt werden</numerusform>
                <numerusform>%1 konnten nicht wiederhergestellt werden</numerusform>
            </translation>
        </message>
        <message>
            <source>Restored your camera settings</source>
            <translation>Deine Kameraeinstellungen wurden wiederhergestellt</translation>
        </message>
    </context>
    <context>
        <name>PresetButton</name>
        <message>
            <source>Save Current Shot as “%1”</source>
            <translation>Aktuellen Bildausschnitt als „%1“ speichern</translation>
        </message>
        <message>
            <source>Delete “%1”</source>
            <translation>„%1“ löschen</translation>
        </message>
    </context>
    <context>
        <name>PreviewPane</name>
        <message>
            <source>Camera Video</source>
            <translation>Kameravideo</translation>
        </message>
        <message>
            <source>No Video</source>
            <translation>Kein Video</translation>
        </message>
        <message>
            <source>Camera In Use</source>
            <translation>Kamera wird verwendet</translation>
        </message>
        <message>
            <source>Another app is showing this camera’s picture. The controls still work.</source>
            <translation>Eine andere App zeigt das Bild dieser Kamera. Die Regler funktionieren weiterhin.</translation>
        </message>
        <message>
            <source>Open Settings</source>
            <translation>Einstellungen öffnen</translation>
        </message>
        <message>
            <source>Camera Access Off</source>
            <translation>Kamerazugriff aus</translation>
        </message>
    </context>
    <context>
        <name>Runner</name>
        <message>
            <source>%1 printed more than %2 MB and was stopped</source>
            <translation>%1 hat mehr als %2 MB ausgegeben und wurde beendet</translation>
        </message>
        <message>
            <source>%1 crashed</source>
            <translation>%1 ist abgestürzt</translation>
        </message>
    </context>
    <context>
        <name>SaveTile</name>
        <message>
            <source>Save…</source>
            <translation>Speichern …</translation>
        </message>
    </context>
    <context>
        <name>SettingsForm</name>
        <message>
            <source>Shots</source>
            <translation>Bildausschnitte</translation>
        </message>
        <message>
            <source>Lens</source>
            <translation>Objektiv</translation>
        </message>
        <message>
            <source>Zoom</source>
            <translation>Zoom</translation>
        </message>
        <message>
            <source>Focus</source>
            <translation>Fokus</translation>
        </message>
        <message>
            <source>Refocus</source>
            <translation>Neu fokussieren</translation>
        </message>
        <message>
            <source>Autofocus</source>
            <translation>Autofokus</translation>
        </message>
        <message>
            <source>Focus Position</source>
            <translation>Fokusposition</translation>
        </message>
        <message>
            <source>Focus is automatic now</source>
            <translation>Der Fokus ist jetzt automatisch</translation>
        </message>
        <message>
            <source>White Balance</source>
            <translation>Weißabgleich</translation>
        </message>
        <message>
            <source>Auto White Balance</source>
            <translation>Automatischer Weißabgleich</translation>
        </message>
        <message>
            <source>Temperature</source>
            <translation>Farbtemperatur</translation>
        </message>
        <message>
            <source>Turn off auto to adjust</source>
            <translation>Zum Einstellen Automatik ausschalten</translation>
        </message>
        <message>
            <source>White balance is automatic now</source>
            <translation>Der Weißabgleich ist jetzt automatisch</translation>
        </message>
        <message>
            <source>Presets</source>
            <translation>Voreinstellungen</translation>
        </message>
        <message>
            <source>Exposure</source>
            <translation>Belichtung</translation>
        </message>
        <message>
            <source>Auto</source>
            <translation>Automatisch</translation>
        </message>
        <message>
            <source>Aperture Priority</source>
            <translation>Zeitautomatik</translation>
        </message>
        <message>
            <source>Shutter Priority</source>
            <translation>Blendenautomatik</translation>
        </message>
        <message>
            <source>Manual</source>
            <translation>Manuell</translation>
        </message>
        <message>
            <source>Mode</source>
            <translation>Modus</translation>
        </message>
        <message>
            <source>Shutter</source>
            <translation>Belichtungszeit</translation>
        </message>
        <message>
            <source>Set mode to Manual</source>
            <translation>Modus auf Manuell stellen</translation>
        </message>
        <message>
            <source>The exposure mode sets the shutter now</source>
            <translation>Der Belichtungsmodus bestimmt jetzt die Belichtungszeit</translation>
        </message>
        <message>
            <source>Aperture</source>
            <translation>Blende</translation>
        </message>
        <message>
            <source>Set mode to Manual or Aperture Priority</source>
            <translation>Modus auf Manuell oder Zeitautomatik stellen</translation>
        </message>
        <message>
            <source>The exposure mode sets the aperture now</source>
            <translation>Der Belichtungsmodus bestimmt jetzt die Blende</translation>
        </message>
        <message>
            <source>Gain</source>
            <translation>Verstärkung</translation>
        </message>
        <message>
            <source>Brightness</source>
            <translation>Helligkeit</translation>
        </message>
        <message>
            <source>Reset Image</source>
            <translation>Bild zurücksetzen</translation>
        </message>
        <message>
            <source>Image</source>
            <translation>Bild</translation>
        </message>
        <message>
            <source>Contrast</source>
            <translation>Kontrast</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Sättigung</translation>
        </message>
        <message>
            <source>Sharpness</source>
            <translation>Schärfe</translation>
        </message>
        <message>
            <source>Center</source>
            <translation>Zentrieren</translation>
        </message>
        <message>
            <source>Digital Framing</source>
            <translation>Digitaler Bildausschnitt</translation>
        </message>
        <message>
            <source>Digital Zoom</source>
            <translation>Digitalzoom</translation>
        </message>
        <message>
            <source>Pan</source>
            <translation>Schwenken</translation>
        </message>
        <message>
            <source>Tilt</source>
            <translation>Neigen</translation>
        </message>
        <message>
            <source>Off</source>
            <translation>Aus</translation>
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
            <translation>Flimmerschutz</translation>
        </message>
        <message>
            <source>kelvin</source>
            <translation>Kelvin</translation>
        </message>
        <message>
            <source>f-number</source>
            <translation>Blendenzahl</translation>
        </message>
        <message>
            <source>times</source>
            <translation>fach</translation>
        </message>
        <message>
            <source>degrees</source>
            <translation>Grad</translation>
        </message>
        <message>
            <source>mm</source>
            <translation>Millimeter</translation>
        </message>
        <message>
            <source>Warm 3200 K</source>
            <translation>Warm 3200 K</translation>
        </message>
        <message>
            <source>Daylight 5600 K</source>
            <translation>Tageslicht 5600 K</translation>
        </message>
    </context>
    <context>
        <name>ShotNaming</name>
        <message>
            <source>Save Current Shot</source>
            <translation>Aktuellen Bildausschnitt speichern</translation>
        </message>
        <message>
            <source>Saves the lens and focus positions. The preset also appears in the shortcut keypad’s Shot Preset key.</source>
            <translation>Speichert die Objektiv- und Fokusposition. Der Bildausschnitt erscheint auch auf der Taste „Shot Preset“ des Tastenfelds.</translation>
        </message>
        <message>
            <source>Saves the lens and focus positions.</source>
            <translation>Speichert die Objektiv- und Fokusposition.</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>Preset Name</source>
            <translation>Name des Bildausschnitts</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Speichern</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
    </context>
    <context>
        <name>ShotsGrid</name>
        <message>
            <source>Delete “%1”?</source>
            <translation>„%1“ löschen?</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Löschen</translation>
        </message>
        <message>
            <source>Couldn't delete “%1”: %2</source>
            <translation>„%1“ konnte nicht gelöscht werden: %2</translation>
        </message>
        <message>
            <source>It is removed from the shared presets folder, so the shortcut keypad and every other program that uses the folder lose it too.</source>
            <translation>Er wird aus dem gemeinsamen Ordner entfernt, sodass auch das Tastenfeld und jedes andere Programm, das den Ordner nutzt, ihn verlieren.</translation>
        </message>
    </context>
    <context>
        <name>SliderRow</name>
        <message>
            <source>Double-click to type a value</source>
            <translation>Doppelklicken, um einen Wert einzugeben</translation>
        </message>
        <message>
            <source>Type a value and press Enter</source>
            <translation>Einen Wert eingeben und die Eingabetaste drücken</translation>
        </message>
        <message>
            <source>Reset %1 to Default</source>
            <translation>%1 auf Standard zurücksetzen</translation>
        </message>
        <message>
            <source>“%1” is not a value for %2: type a number, such as %3.</source>
            <translation>„%1“ ist kein Wert für %2: Gib eine Zahl ein, etwa %3.</translation>
        </message>
    </context>
    <context>
        <name>ToolFailures</name>
        <message>
            <source>Manual</source>
            <translation>Manuell</translation>
        </message>
        <message>
            <source>Off</source>
            <translation>Aus</translation>
        </message>
        <message>
            <source>No Vuxa found on USB. Is it in wired webcam mode?</source>
            <translation>Keine Vuxa an USB gefunden. Ist sie im kabelgebundenen Webcam-Modus?</translation>
        </message>
        <message>
            <source>That Vuxa is no longer attached.</source>
            <translation>Diese Vuxa ist nicht mehr angeschlossen.</translation>
        </message>
        <message>
            <source>Several Vuxas have the same serial number; choose one by its USB port.</source>
            <translation>Mehrere Vuxas haben dieselbe Seriennummer; wähle eine nach ihrem USB-Anschluss.</translation>
        </message>
        <message>
            <source>The camera was disconnected.</source>
            <translation>Die Kamera wurde getrennt.</translation>
        </message>
        <message>
            <source>The camera did not answer in time while %1 was being changed.</source>
            <translation>Die Kamera hat nicht rechtzeitig geantwortet, während %1 geändert wurde.</translation>
        </message>
        <message>
            <source>The camera did not answer in time while %1 was being read.</source>
            <translation>Die Kamera hat nicht rechtzeitig geantwortet, während %1 gelesen wurde.</translation>
        </message>
        <message>
            <source>The camera did not answer in time.</source>
            <translation>Die Kamera hat nicht rechtzeitig geantwortet.</translation>
        </message>
        <message>
            <source>Couldn't read any of the camera's settings.</source>
            <translation>Keine Einstellung der Kamera konnte gelesen werden.</translation>
        </message>
        <message>
            <source>Couldn't read %1 from the camera.</source>
            <translation>%1 konnte nicht von der Kamera gelesen werden.</translation>
        </message>
        <message>
            <source>The video driver has no %1 control for this camera. Plugging the camera in again may bring it back.</source>
            <translation>Der Videotreiber hat für diese Kamera keine Einstellung %1. Die Kamera neu anzustecken kann sie zurückbringen.</translation>
        </message>
        <message>
            <source>%1 has no default to go back to.</source>
            <translation>Für %1 gibt es keinen Standardwert.</translation>
        </message>
        <message>
            <source>%1 was changed but couldn't be read back.</source>
            <translation>%1 wurde geändert, konnte aber nicht zurückgelesen werden.</translation>
        </message>
        <message>
            <source>Another program has priority on the camera, so %1 was not changed.</source>
            <translation>Ein anderes Programm hat Vorrang bei der Kamera, daher wurde %1 nicht geändert.</translation>
        </message>
        <message>
            <source>The video driver doesn't accept this value for %1.</source>
            <translation>Der Videotreiber akzeptiert diesen Wert für %1 nicht.</translation>
        </message>
        <message>
            <source>The video driver can't pass this value for %1 to the camera.</source>
            <translation>Der Videotreiber kann diesen Wert für %1 nicht an die Kamera weitergeben.</translation>
        </message>
        <message>
            <source>The camera was not ready for %1. Try again.</source>
            <translation>Die Kamera war für %1 nicht bereit. Versuche es erneut.</translation>
        </message>
        <message>
            <source>%1 is set by %2 now. Set %2 to %3 first.</source>
            <translation>%1 wird jetzt von %2 bestimmt. Stelle %2 zuerst auf %3.</translation>
        </message>
        <message>
            <source>The camera can't take %1 in its present state.</source>
            <translation>Die Kamera kann %1 in ihrem jetzigen Zustand nicht übernehmen.</translation>
        </message>
        <message>
            <source>The camera refused %1: the value is out of its range.</source>
            <translation>Die Kamera hat %1 abgelehnt: Der Wert liegt außerhalb ihres Bereichs.</translation>
        </message>
        <message>
            <source>The camera refused %1: the value is not valid.</source>
            <translation>Die Kamera hat %1 abgelehnt: Der Wert ist ungültig.</translation>
        </message>
        <message>
            <source>The camera refused %1.</source>
            <translation>Die Kamera hat %1 abgelehnt.</translation>
        </message>
        <message>
            <source>The camera reports no usable range for %1.</source>
            <translation>Die Kamera meldet für %1 keinen nutzbaren Bereich.</translation>
        </message>
        <message>
            <source>That value is out of range for %1.</source>
            <translation>Dieser Wert liegt außerhalb des Bereichs von %1.</translation>
        </message>
        <message>
            <source>The camera doesn't offer that choice for %1.</source>
            <translation>Die Kamera bietet diese Wahl für %1 nicht an.</translation>
        </message>
        <message>
            <source>This camera offers no Auto for %1: the video driver offers it to UVC 1.5 cameras only. Choose 50 Hz or 60 Hz.</source>
            <translation>Diese Kamera bietet für %1 keine Automatik: Der Videotreiber bietet sie nur UVC-1.5-Kameras. Wähle 50 Hz oder 60 Hz.</translation>
        </message>
        <message>
            <source>This camera offers no Auto for %1: it did not take it when it was plugged in. Choose 50 Hz or 60 Hz.</source>
            <translation>Diese Kamera bietet für %1 keine Automatik: Die Kamera hat sie beim Anstecken nicht angenommen. Wähle 50 Hz oder 60 Hz.</translation>
        </message>
        <message>
            <source>VUXA_BACKEND must be v4l2 or libusb, not “%1”.</source>
            <translation>VUXA_BACKEND muss v4l2 oder libusb sein, nicht „%1“.</translation>
        </message>
        <message>
            <source>Vuxa Control's camera tool didn't understand what it was asked. Reinstalling Vuxa Control should help.</source>
            <translation>Das Kamerawerkzeug von Vuxa Control hat nicht verstanden, worum es gebeten wurde. Eine Neuinstallation von Vuxa Control sollte helfen.</translation>
        </message>
        <message>
            <source>the camera refused it</source>
            <translation>die Kamera hat den Wert abgelehnt</translation>
        </message>
        <message>
            <source>the video driver refused it</source>
            <translation>der Videotreiber hat den Wert abgelehnt</translation>
        </message>
        <message>
            <source>the camera doesn't offer that value</source>
            <translation>die Kamera bietet diesen Wert nicht an</translation>
        </message>
        <message>
            <source>%1 sets it now</source>
            <translation>%1 bestimmt den Wert jetzt</translation>
        </message>
        <message>
            <source>the camera was disconnected</source>
            <translation>die Kamera wurde getrennt</translation>
        </message>
        <message>
            <source>the camera is not connected</source>
            <translation>die Kamera ist nicht angeschlossen</translation>
        </message>
        <message>
            <source>the camera did not answer in time</source>
            <translation>die Kamera hat nicht rechtzeitig geantwortet</translation>
        </message>
        <message>
            <source>another program has priority on the camera</source>
            <translation>ein anderes Programm hat Vorrang bei der Kamera</translation>
        </message>
        <message>
            <source>the camera was not ready</source>
            <translation>die Kamera war nicht bereit</translation>
        </message>
        <message>
            <source>The camera's changes can't be followed as they happen over this connection; they show at the next reading.</source>
            <translation>Die Änderungen der Kamera lassen sich über diese Verbindung nicht sofort verfolgen; sie erscheinen beim nächsten Lesen.</translation>
        </message>
    </context>
    <context>
        <name>Updater</name>
        <message>
            <source>Couldn’t check for updates</source>
            <translation>Nach Updates konnte nicht gesucht werden</translation>
        </message>
        <message>
            <source>The update server didn’t answer. Try again later.</source>
            <translation>Der Update-Server hat nicht geantwortet. Versuche es später erneut.</translation>
        </message>
        <message>
            <source>Updates for Vuxa Control come from your system’s package manager.</source>
            <translation>Updates für Vuxa Control kommen über die Paketverwaltung deines Systems.</translation>
        </message>
        <message>
            <source>The update server’s answer isn’t signed with Vuxa Control’s release key, so it was ignored.</source>
            <translation>Die Antwort des Update-Servers ist nicht mit dem Release-Schlüssel von Vuxa Control signiert und wurde daher ignoriert.</translation>
        </message>
        <message>
            <source>The update server’s answer is out of date, so it was ignored. Try again later.</source>
            <translation>Die Antwort des Update-Servers ist veraltet und wurde daher ignoriert. Versuche es später erneut.</translation>
        </message>
        <message>
            <source>Check for Updates</source>
            <translation>Nach Updates suchen</translation>
        </message>
        <message>
            <source>Update failed</source>
            <translation>Update fehlgeschlagen</translation>
        </message>
        <message>
            <source>There isn’t enough disk space for the update.</source>
            <translation>Für das Update ist nicht genug Speicherplatz frei.</translation>
        </message>
        <message>
            <source>The download stalled: the update server stopped sending. Try again later.</source>
            <translation>Der Download stockt: Der Update-Server sendet nichts mehr. Versuche es später erneut.</translation>
        </message>
        <message>
            <source>The download is larger than any update can be.</source>
            <translation>Der Download ist größer, als ein Update sein kann.</translation>
        </message>
        <message>
            <source>The download is too slow: the update server sends almost nothing. Try again later.</source>
            <translation>Der Download ist zu langsam: Der Update-Server sendet fast nichts. Versuche es später erneut.</translation>
        </message>
        <message>
            <source>Couldn’t save the update: %1</source>
            <translation>Das Update konnte nicht gesichert werden: %1</translation>
        </message>
        <message>
            <source>The download was damaged (checksum mismatch).</source>
            <translation>Der Download war beschädigt (Prüfsumme stimmt nicht).</translation>
        </message>
        <message>
            <source>Couldn’t unpack the update.</source>
            <translation>Das Update konnte nicht entpackt werden.</translation>
        </message>
        <message>
            <source>The update had no app in it.</source>
            <translation>Das Update enthielt keine App.</translation>
        </message>
        <message>
            <source>The update isn’t signed by Pellworth.</source>
            <translation>Das Update ist nicht von Pellworth signiert.</translation>
        </message>
        <message>
            <source>The downloaded app has an unexpected build number.</source>
            <translation>Die heruntergeladene App hat eine unerwartete Build-Nummer.</translation>
        </message>
        <message>
            <source>Vuxa Control isn’t running from an app bundle.</source>
            <translation>Vuxa Control läuft nicht aus einem App-Paket.</translation>
        </message>
        <message>
            <source>Couldn’t start %1</source>
            <translation>%1 konnte nicht gestartet werden</translation>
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
            <translation>&amp;Datei</translation>
        </message>
        <message>
            <source>&amp;Quit</source>
            <translation>&amp;Beenden</translation>
        </message>
        <message>
            <source>&amp;View</source>
            <translation>&amp;Ansicht</translation>
        </message>
        <message>
            <source>&amp;Refresh</source>
            <translation>&amp;Aktualisieren</translation>
        </message>
        <message>
            <source>Show &amp;Preview</source>
            <translation>&amp;Vorschau zeigen</translation>
        </message>
        <message>
            <source>&amp;Keep My Settings</source>
            <translation>Einstellungen &amp;merken</translation>
        </message>
        <message>
            <source>&amp;Forget My Settings…</source>
            <translation>Einstellungen &amp;vergessen …</translation>
        </message>
        <message>
            <source>Keep Settings &amp;When Closed</source>
            <translation>Einstellungen auch &amp;geschlossen merken</translation>
        </message>
        <message>
            <source>&amp;Help</source>
            <translation>&amp;Hilfe</translation>
        </message>
        <message>
            <source>&amp;About Vuxa Control</source>
            <translation>&amp;Über Vuxa Control</translation>
        </message>
        <message>
            <source>Check for &amp;Updates…</source>
            <translation>Nach &amp;Updates suchen …</translation>
        </message>
        <message>
            <source>Check for Updates</source>
            <translation>Nach Updates suchen</translation>
        </message>
        <message>
            <source>This copy of Vuxa Control was built without an update feed, so it can’t check for updates.</source>
            <translation>Diese Kopie von Vuxa Control wurde ohne Update-Feed gebaut und kann daher nicht nach Updates suchen.</translation>
        </message>
        <message>
            <source>The background keeper starts when this window closes.</source>
            <translation>Der Hintergrunddienst startet, wenn dieses Fenster geschlossen wird.</translation>
        </message>
        <message>
            <source>About Vuxa Control</source>
            <translation>Über Vuxa Control</translation>
        </message>
        <message>
            <source>&lt;b&gt;Vuxa Control %1&lt;/b&gt; (build %2)&lt;p&gt;Sliders, toggles and shot presets for the Vuxa camera, beside its live video.&lt;p&gt;%3&lt;p&gt;© 2026 Pellworth. All rights reserved.&lt;br&gt;&lt;a href="%4"&gt;%4&lt;/a&gt;</source>
            <translation>&lt;b&gt;Vuxa Control %1&lt;/b&gt; (Build %2)&lt;p&gt;Regler, Schalter und gespeicherte Bildausschnitte für die Vuxa-Kamera, neben ihrem Livebild.&lt;p&gt;%3&lt;p&gt;© 2026 Pellworth. Alle Rechte vorbehalten.&lt;br&gt;&lt;a href="%4"&gt;%4&lt;/a&gt;</translation>
        </message>
        <message>
            <source>Forget My Settings</source>
            <translation>Einstellungen vergessen</translation>
        </message>
        <message>
            <source>Forget your camera settings?</source>
            <translation>Deine Kameraeinstellungen vergessen?</translation>
        </message>
        <message>
            <source>Vuxa Control will no longer put back the values you set on this camera when it returns.</source>
            <translation>Vuxa Control stellt die Werte, die du an dieser Kamera eingestellt hast, nicht mehr wieder her, wenn sie zurückkehrt.</translation>
        </message>
        <message>
            <source>Forget</source>
            <translation>Vergessen</translation>
        </message>
        <message>
            <source>Forgot your camera settings</source>
            <translation>Deine Kameraeinstellungen wurden vergessen</translation>
        </message>
        <message>
            <source>Keep Settings When Closed</source>
            <translation>Einstellungen auch geschlossen merken</translation>
        </message>
        <message>
            <source>Vuxa Control couldn’t change what starts at login: %1</source>
            <translation>Vuxa Control konnte nicht ändern, was bei der Anmeldung startet: %1</translation>
        </message>
        <message>
            <source>The background keeper is running: it gives your kept settings back to the camera while this window is closed.</source>
            <translation>Der Hintergrunddienst läuft: Er gibt der Kamera deine gemerkten Einstellungen zurück, solange dieses Fenster geschlossen ist.</translation>
        </message>
        <message>
            <source>The background keeper is off: your kept settings go back to the camera only while this window is open.</source>
            <translation>Der Hintergrunddienst ist aus: Deine gemerkten Einstellungen gehen nur an die Kamera zurück, solange dieses Fenster offen ist.</translation>
        </message>
    </context>
    <context>
        <name>platform::Spinner</name>
        <message>
            <source>Progress</source>
            <translation>Fortschritt</translation>
        </message>
    </context>
    <context>
        <name>platform::Words</name>
        <message>
            <source>Connect the Vuxa to this Mac with USB and switch it to wired webcam mode. This window reconnects on its own.</source>
            <translation>Schließe die Vuxa per USB an diesen Mac an und stelle sie auf den kabelgebundenen Webcam-Modus. Dieses Fenster verbindet sich von selbst neu.</translation>
        </message>
        <message>
            <source>The Vuxa’s video feed isn’t showing up as a camera on this Mac.</source>
            <translation>Das Videosignal der Vuxa erscheint auf diesem Mac nicht als Kamera.</translation>
        </message>
        <message>
            <source>Allow Vuxa Control in System Settings › Privacy &amp; Security › Camera.</source>
            <translation>Erlaube Vuxa Control unter Systemeinstellungen › Datenschutz &amp; Sicherheit › Kamera.</translation>
        </message>
        <message>
            <source>Connect the Vuxa to this computer with USB and switch it to wired webcam mode. This window reconnects on its own.</source>
            <translation>Schließe die Vuxa per USB an diesen Computer an und stelle sie auf den kabelgebundenen Webcam-Modus. Dieses Fenster verbindet sich von selbst neu.</translation>
        </message>
        <message>
            <source>The Vuxa’s video feed isn’t showing up as a camera on this computer.</source>
            <translation>Das Videosignal der Vuxa erscheint auf diesem Computer nicht als Kamera.</translation>
        </message>
        <message>
            <source>Vuxa Control may not open the camera’s video device. Add your user to the video group, then log in again.</source>
            <translation>Vuxa Control darf das Videogerät der Kamera nicht öffnen. Füge deinen Benutzer der Gruppe „video“ hinzu und melde dich dann neu an.</translation>
        </message>
    </context>
</TS>
