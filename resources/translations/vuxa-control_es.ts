<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
    <context>
        <name>Autostart</name>
        <message>
            <source>the app's path holds a control character</source>
            <translation>la ruta de la aplicación contiene un carácter de control</translation>
        </message>
        <message>
            <source>the app's path holds “%”, which login cannot start a program from; move the app to a folder without it</source>
            <translation>la ruta de la aplicación contiene «%», desde donde el inicio de sesión no puede abrir ningún programa; mueve la aplicación a una carpeta sin ese carácter</translation>
        </message>
    </context>
    <context>
        <name>Camera</name>
        <message>
            <source>Applied %1</source>
            <translation>%1 aplicado</translation>
        </message>
        <message>
            <source>Couldn't read the camera's settings</source>
            <translation>No se pudieron leer los ajustes de la cámara</translation>
        </message>
        <message>
            <source>vuxactl failed</source>
            <translation>vuxactl ha fallado</translation>
        </message>
        <message>
            <source>%1 was not fully applied: %2</source>
            <translation>%1 no se aplicó por completo: %2</translation>
        </message>
        <message>
            <source>%1 was not fully applied. %2</source>
            <translation>%1 no se aplicó por completo. %2</translation>
        </message>
    </context>
    <context>
        <name>ContentView</name>
        <message>
            <source>Try Again</source>
            <translation>Reintentar</translation>
        </message>
        <message>
            <source>Vuxa Not Found</source>
            <translation>No se encuentra la Vuxa</translation>
        </message>
        <message>
            <source>Vuxa Not Answering</source>
            <translation>La Vuxa no responde</translation>
        </message>
        <message>
            <source>The camera is attached but does not answer. It is asked again every few seconds; unplugging it and plugging it back in may help.</source>
            <translation>La cámara está conectada pero no responde. Se le vuelve a preguntar cada pocos segundos; desconectarla y volver a conectarla puede ayudar.</translation>
        </message>
        <message>
            <source>Vuxa Can't Be Used</source>
            <translation>La Vuxa no se puede usar</translation>
        </message>
        <message>
            <source>Camera Tool Not Working</source>
            <translation>La herramienta de la cámara no funciona</translation>
        </message>
        <message>
            <source>Vuxa Control reaches the camera through its tool, vuxactl, which did not run: %1. Reinstalling Vuxa Control should bring it back.</source>
            <translation>Vuxa Control llega a la cámara a través de su herramienta, vuxactl, que no se ejecutó: %1. Reinstalar Vuxa Control debería recuperarla.</translation>
        </message>
    </context>
    <context>
        <name>Controls</name>
        <message>
            <source>Autofocus</source>
            <translation>Enfoque automático</translation>
        </message>
        <message>
            <source>Focus Position</source>
            <translation>Posición de enfoque</translation>
        </message>
        <message>
            <source>Exposure Mode</source>
            <translation>Modo de exposición</translation>
        </message>
        <message>
            <source>Shutter</source>
            <translation>Velocidad de obturación</translation>
        </message>
        <message>
            <source>Aperture</source>
            <translation>Apertura</translation>
        </message>
        <message>
            <source>Zoom</source>
            <translation>Zoom</translation>
        </message>
        <message>
            <source>Digital Zoom</source>
            <translation>Zoom digital</translation>
        </message>
        <message>
            <source>Pan and Tilt</source>
            <translation>Panorámica e inclinación</translation>
        </message>
        <message>
            <source>Brightness</source>
            <translation>Brillo</translation>
        </message>
        <message>
            <source>Contrast</source>
            <translation>Contraste</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Saturación</translation>
        </message>
        <message>
            <source>Sharpness</source>
            <translation>Nitidez</translation>
        </message>
        <message>
            <source>Gain</source>
            <translation>Ganancia</translation>
        </message>
        <message>
            <source>Auto White Balance</source>
            <translation>Balance de blancos automático</translation>
        </message>
        <message>
            <source>White Balance</source>
            <translation>Balance de blancos</translation>
        </message>
        <message>
            <source>Anti-flicker</source>
            <translation>Antiparpadeo</translation>
        </message>
    </context>
    <context>
        <name>HeaderBar</name>
        <message>
            <source>Camera status</source>
            <translation>Estado de la cámara</translation>
        </message>
        <message>
            <source>Camera</source>
            <translation>Cámara</translation>
        </message>
        <message>
            <source>The camera these settings are for</source>
            <translation>La cámara a la que se aplican estos ajustes</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Cancelar</translation>
        </message>
        <message>
            <source>Cancel Update</source>
            <translation>Cancelar la actualización</translation>
        </message>
        <message>
            <source>Stop downloading the update</source>
            <translation>Detener la descarga de la actualización</translation>
        </message>
        <message>
            <source>Preview</source>
            <translation>Vista previa</translation>
        </message>
        <message>
            <source>Auto Everything</source>
            <translation>Todo automático</translation>
        </message>
        <message>
            <source>Autofocus, auto white balance and auto exposure</source>
            <translation>Enfoque automático, balance de blancos automático y exposición automática</translation>
        </message>
        <message>
            <source>Refresh</source>
            <translation>Actualizar</translation>
        </message>
        <message>
            <source>Read the camera's settings again (%1)</source>
            <translation>Volver a leer los ajustes de la cámara (%1)</translation>
        </message>
        <message>
            <source>Looking for the camera…</source>
            <translation>Buscando la cámara…</translation>
        </message>
        <message>
            <source>Simulated camera</source>
            <translation>Cámara simulada</translation>
        </message>
        <message>
            <source>Connected over USB</source>
            <translation>Conectada por USB</translation>
        </message>
        <message>
            <source>Not connected</source>
            <translation>No conectada</translation>
        </message>
        <message>
            <source>Not answering</source>
            <translation>No responde</translation>
        </message>
        <message>
            <source>Can't be used</source>
            <translation>No se puede usar</translation>
        </message>
        <message>
            <source>Hide the video preview</source>
            <translation>Ocultar la vista previa del vídeo</translation>
        </message>
        <message>
            <source>Show the video preview</source>
            <translation>Mostrar la vista previa del vídeo</translation>
        </message>
        <message>
            <source>Updating…</source>
            <translation>Actualizando…</translation>
        </message>
        <message>
            <source>Update to %1</source>
            <translation>Actualizar a %1</translation>
        </message>
        <message>
            <source>A new version of Vuxa Control is available</source>
            <translation>Hay una nueva versión de Vuxa Control disponible</translation>
        </message>
        <message>
            <source>Vuxa Control %1 is the latest version.</source>
            <translation>Vuxa Control %1 es la versión más reciente.</translation>
        </message>
        <message>
            <source>Camera tool not working</source>
            <translation>La herramienta de la cámara no funciona</translation>
        </message>
    </context>
    <context>
        <name>KeptRestore</name>
        <message>
            <source>Couldn't save your kept settings: the settings file can't be written. They're kept until you quit.</source>
            <translation>No se pudieron guardar los ajustes recordados: el archivo de ajustes no se puede escribir. Se conservan hasta que salgas.</translation>
        </message>
        <message numerus="yes">
            <source>Restored your camera settings except %1: %2</source>
            <translation>
                <numerusform>Se restauraron los ajustes de tu cámara, excepto %1: %2</numerusform>
                <numerusform>Se restauraron los ajustes de tu cámara, excepto %1: %2</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Couldn't restore %1: %2</source>
            <translation>
                <numerusform>No se pudo restaurar %1: %2</numerusform>
                <numerusform>No se pudieron restaurar %1: %2</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Couldn't restore %1</source>
            <translation>
                <numerusform>No se pudo restaurar %1</numerusform>
                <numerusform>No se pudieron restaurar %1</numerusform>
            </translation>
        </message>
        <message>
            <source>Restored your camera settings</source>
            <translation>Se restauraron los ajustes de tu cámara</translation>
        </message>
    </context>
    <context>
        <name>PresetButton</name>
        <message>
            <source>Save Current Shot as “%1”</source>
            <translation>Guardar la toma actual como «%1»</translation>
        </message>
        <message>
            <source>Delete “%1”</source>
            <translation>Eliminar «%1»</translation>
        </message>
    </context>
    <context>
        <name>PreviewPane</name>
        <message>
            <source>Camera Video</source>
            <translation>Vídeo de la cámara</translation>
        </message>
        <message>
            <source>No Video</source>
            <translation>Sin vídeo</translation>
        </message>
        <message>
            <source>Camera In Use</source>
            <translation>Cámara en uso</translation>
        </message>
        <message>
            <source>Another app is showing this camera’s picture. The controls still work.</source>
            <translation>Otra aplicación está mostrando la imagen de esta cámara. Los controles siguen funcionando.</translation>
        </message>
        <message>
            <source>Open Settings</source>
            <translation>Abrir los ajustes</translation>
        </message>
        <message>
            <source>Camera Access Off</source>
            <translation>Acceso a la cámara desactivado</translation>
        </message>
    </context>
    <context>
        <name>Runner</name>
        <message>
            <source>%1 printed more than %2 MB and was stopped</source>
            <translation>%1 escribió más de %2 MB y se detuvo</translation>
        </message>
        <message>
            <source>%1 crashed</source>
            <translation>%1 se bloqueó</translation>
        </message>
    </context>
    <context>
        <name>SaveTile</name>
        <message>
            <source>Save…</source>
            <translation>Guardar…</translation>
        </message>
    </context>
    <context>
        <name>SettingsForm</name>
        <message>
            <source>Shots</source>
            <translation>Tomas</translation>
        </message>
        <message>
            <source>Lens</source>
            <translation>Objetivo</translation>
        </message>
        <message>
            <source>Zoom</source>
            <translation>Zoom</translation>
        </message>
        <message>
            <source>Focus</source>
            <translation>Enfoque</translation>
        </message>
        <message>
            <source>Refocus</source>
            <translation>Volver a enfocar</translation>
        </message>
        <message>
            <source>Autofocus</source>
            <translation>Enfoque automático</translation>
        </message>
        <message>
            <source>Focus Position</source>
            <translation>Posición de enfoque</translation>
        </message>
        <message>
            <source>Focus is automatic now</source>
            <translation>El enfoque es ahora automático</translation>
        </message>
        <message>
            <source>White Balance</source>
            <translation>Balance de blancos</translation>
        </message>
        <message>
            <source>Auto White Balance</source>
            <translation>Balance de blancos automático</translation>
        </message>
        <message>
            <source>Temperature</source>
            <translation>Temperatura</translation>
        </message>
        <message>
            <source>Turn off auto to adjust</source>
            <translation>Desactiva el modo automático para ajustar</translation>
        </message>
        <message>
            <source>White balance is automatic now</source>
            <translation>El balance de blancos es ahora automático</translation>
        </message>
        <message>
            <source>Presets</source>
            <translation>Preajustes</translation>
        </message>
        <message>
            <source>Exposure</source>
            <translation>Exposición</translation>
        </message>
        <message>
            <source>Auto</source>
            <translation>Automático</translation>
        </message>
        <message>
            <source>Aperture Priority</source>
            <translation>Prioridad de apertura</translation>
        </message>
        <message>
            <source>Shutter Priority</source>
            <translation>Prioridad de obturación</translation>
        </message>
        <message>
            <source>Manual</source>
            <translation>Manual</translation>
        </message>
        <message>
            <source>Mode</source>
            <translation>Modo</translation>
        </message>
        <message>
            <source>Shutter</source>
            <translation>Velocidad de obturación</translation>
        </message>
        <message>
            <source>Set mode to Manual</source>
            <translation>Pon el modo en Manual</translation>
        </message>
        <message>
            <source>The exposure mode sets the shutter now</source>
            <translation>El modo de exposición fija ahora la velocidad de obturación</translation>
        </message>
        <message>
            <source>Aperture</source>
            <translation>Apertura</translation>
        </message>
        <message>
            <source>Set mode to Manual or Aperture Priority</source>
            <translation>Pon el modo en Manual o Prioridad de apertura</translation>
        </message>
        <message>
            <source>The exposure mode sets the aperture now</source>
            <translation>El modo de exposición fija ahora la apertura</translation>
        </message>
        <message>
            <source>Gain</source>
            <translation>Ganancia</translation>
        </message>
        <message>
            <source>Brightness</source>
            <translation>Brillo</translation>
        </message>
        <message>
            <source>Reset Image</source>
            <translation>Restablecer la imagen</translation>
        </message>
        <message>
            <source>Image</source>
            <translation>Imagen</translation>
        </message>
        <message>
            <source>Contrast</source>
            <translation>Contraste</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Saturación</translation>
        </message>
        <message>
            <source>Sharpness</source>
            <translation>Nitidez</translation>
        </message>
        <message>
            <source>Center</source>
            <translation>Centrar</translation>
        </message>
        <message>
            <source>Digital Framing</source>
            <translation>Encuadre digital</translation>
        </message>
        <message>
            <source>Digital Zoom</source>
            <translation>Zoom digital</translation>
        </message>
        <message>
            <source>Pan</source>
            <translation>Panorámica</translation>
        </message>
        <message>
            <source>Tilt</source>
            <translation>Inclinación</translation>
        </message>
        <message>
            <source>Off</source>
            <translation>Desactivado</translation>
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
            <translation>Antiparpadeo</translation>
        </message>
        <message>
            <source>kelvin</source>
            <translation>kelvin</translation>
        </message>
        <message>
            <source>f-number</source>
            <translation>número f</translation>
        </message>
        <message>
            <source>times</source>
            <translation>aumentos</translation>
        </message>
        <message>
            <source>degrees</source>
            <translation>grados</translation>
        </message>
        <message>
            <source>mm</source>
            <translation>milímetros</translation>
        </message>
        <message>
            <source>Warm 3200 K</source>
            <translation>Cálido 3200 K</translation>
        </message>
        <message>
            <source>Daylight 5600 K</source>
            <translation>Luz de día 5600 K</translation>
        </message>
    </context>
    <context>
        <name>ShotNaming</name>
        <message>
            <source>Save Current Shot</source>
            <translation>Guardar la toma actual</translation>
        </message>
        <message>
            <source>Saves the lens and focus positions. The preset also appears in the shortcut keypad’s Shot Preset key.</source>
            <translation>Guarda las posiciones del objetivo y del enfoque. La toma también aparece en la tecla Shot Preset del teclado de atajos.</translation>
        </message>
        <message>
            <source>Saves the lens and focus positions.</source>
            <translation>Guarda las posiciones del objetivo y del enfoque.</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Nombre</translation>
        </message>
        <message>
            <source>Preset Name</source>
            <translation>Nombre de la toma</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Guardar</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Cancelar</translation>
        </message>
    </context>
    <context>
        <name>ShotsGrid</name>
        <message>
            <source>Delete “%1”?</source>
            <translation>¿Eliminar «%1»?</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Couldn't delete “%1”: %2</source>
            <translation>No se pudo eliminar «%1»: %2</translation>
        </message>
        <message>
            <source>It is removed from the shared presets folder, so the shortcut keypad and every other program that uses the folder lose it too.</source>
            <translation>Se quita de la carpeta compartida de tomas, así que el teclado de atajos y todos los demás programas que usan la carpeta también la pierden.</translation>
        </message>
    </context>
    <context>
        <name>SliderRow</name>
        <message>
            <source>Double-click to type a value</source>
            <translation>Haz doble clic para escribir un valor</translation>
        </message>
        <message>
            <source>Type a value and press Enter</source>
            <translation>Escribe un valor y pulsa Intro</translation>
        </message>
        <message>
            <source>Reset %1 to Default</source>
            <translation>Restablecer %1 al valor predeterminado</translation>
        </message>
        <message>
            <source>“%1” is not a value for %2: type a number, such as %3.</source>
            <translation>«%1» no es un valor para %2: escribe un número, como %3.</translation>
        </message>
    </context>
    <context>
        <name>ToolFailures</name>
        <message>
            <source>Manual</source>
            <translation>Manual</translation>
        </message>
        <message>
            <source>Off</source>
            <translation>Desactivado</translation>
        </message>
        <message>
            <source>No Vuxa found on USB. Is it in wired webcam mode?</source>
            <translation>No se encontró ninguna Vuxa por USB. ¿Está en modo webcam por cable?</translation>
        </message>
        <message>
            <source>That Vuxa is no longer attached.</source>
            <translation>Esa Vuxa ya no está conectada.</translation>
        </message>
        <message>
            <source>Several Vuxas have the same serial number; choose one by its USB port.</source>
            <translation>Varias Vuxa tienen el mismo número de serie; elige una por su puerto USB.</translation>
        </message>
        <message>
            <source>The camera was disconnected.</source>
            <translation>La cámara se desconectó.</translation>
        </message>
        <message>
            <source>The camera did not answer in time while %1 was being changed.</source>
            <translation>La cámara no respondió a tiempo mientras se cambiaba %1.</translation>
        </message>
        <message>
            <source>The camera did not answer in time while %1 was being read.</source>
            <translation>La cámara no respondió a tiempo mientras se leía %1.</translation>
        </message>
        <message>
            <source>The camera did not answer in time.</source>
            <translation>La cámara no respondió a tiempo.</translation>
        </message>
        <message>
            <source>Couldn't read any of the camera's settings.</source>
            <translation>No se pudo leer ningún ajuste de la cámara.</translation>
        </message>
        <message>
            <source>Couldn't read %1 from the camera.</source>
            <translation>No se pudo leer %1 de la cámara.</translation>
        </message>
        <message>
            <source>The video driver has no %1 control for this camera. Plugging the camera in again may bring it back.</source>
            <translation>El controlador de vídeo no tiene el ajuste %1 para esta cámara. Volver a conectar la cámara puede recuperarlo.</translation>
        </message>
        <message>
            <source>%1 has no default to go back to.</source>
            <translation>%1 no tiene valor predeterminado.</translation>
        </message>
        <message>
            <source>%1 was changed but couldn't be read back.</source>
            <translation>%1 se cambió, pero no se pudo volver a leer.</translation>
        </message>
        <message>
            <source>Another program has priority on the camera, so %1 was not changed.</source>
            <translation>Otro programa tiene prioridad sobre la cámara, así que %1 no se cambió.</translation>
        </message>
        <message>
            <source>The video driver doesn't accept this value for %1.</source>
            <translation>El controlador de vídeo no acepta este valor para %1.</translation>
        </message>
        <message>
            <source>The video driver can't pass this value for %1 to the camera.</source>
            <translation>El controlador de vídeo no puede pasar este valor de %1 a la cámara.</translation>
        </message>
        <message>
            <source>The camera was not ready for %1. Try again.</source>
            <translation>La cámara no estaba lista para %1. Vuelve a intentarlo.</translation>
        </message>
        <message>
            <source>%1 is set by %2 now. Set %2 to %3 first.</source>
            <translation>%1 lo determina ahora %2. Pon primero %2 en %3.</translation>
        </message>
        <message>
            <source>The camera can't take %1 in its present state.</source>
            <translation>La cámara no puede aceptar %1 en su estado actual.</translation>
        </message>
        <message>
            <source>The camera refused %1: the value is out of its range.</source>
            <translation>La cámara rechazó %1: el valor está fuera de su rango.</translation>
        </message>
        <message>
            <source>The camera refused %1: the value is not valid.</source>
            <translation>La cámara rechazó %1: el valor no es válido.</translation>
        </message>
        <message>
            <source>The camera refused %1.</source>
            <translation>La cámara rechazó %1.</translation>
        </message>
        <message>
            <source>The camera reports no usable range for %1.</source>
            <translation>La cámara no indica ningún rango utilizable para %1.</translation>
        </message>
        <message>
            <source>That value is out of range for %1.</source>
            <translation>Ese valor está fuera del rango de %1.</translation>
        </message>
        <message>
            <source>The camera doesn't offer that choice for %1.</source>
            <translation>La cámara no ofrece esa opción para %1.</translation>
        </message>
        <message>
            <source>This camera offers no Auto for %1: the video driver offers it to UVC 1.5 cameras only. Choose 50 Hz or 60 Hz.</source>
            <translation>Esta cámara no ofrece Automático para %1: el controlador de vídeo solo lo ofrece a cámaras UVC 1.5. Elige 50 Hz o 60 Hz.</translation>
        </message>
        <message>
            <source>This camera offers no Auto for %1: it did not take it when it was plugged in. Choose 50 Hz or 60 Hz.</source>
            <translation>Esta cámara no ofrece Automático para %1: no lo aceptó al conectarla. Elige 50 Hz o 60 Hz.</translation>
        </message>
        <message>
            <source>VUXA_BACKEND must be v4l2 or libusb, not “%1”.</source>
            <translation>VUXA_BACKEND debe ser v4l2 o libusb, no «%1».</translation>
        </message>
        <message>
            <source>Vuxa Control's camera tool didn't understand what it was asked. Reinstalling Vuxa Control should help.</source>
            <translation>La herramienta de la cámara de Vuxa Control no entendió lo que se le pidió. Reinstalar Vuxa Control debería ayudar.</translation>
        </message>
        <message>
            <source>the camera refused it</source>
            <translation>la cámara rechazó el valor</translation>
        </message>
        <message>
            <source>the video driver refused it</source>
            <translation>el controlador de vídeo rechazó el valor</translation>
        </message>
        <message>
            <source>the camera doesn't offer that value</source>
            <translation>la cámara no ofrece ese valor</translation>
        </message>
        <message>
            <source>%1 sets it now</source>
            <translation>%1 lo determina ahora</translation>
        </message>
        <message>
            <source>the camera was disconnected</source>
            <translation>la cámara se desconectó</translation>
        </message>
        <message>
            <source>the camera is not connected</source>
            <translation>la cámara no está conectada</translation>
        </message>
        <message>
            <source>the camera did not answer in time</source>
            <translation>la cámara no respondió a tiempo</translation>
        </message>
        <message>
            <source>another program has priority on the camera</source>
            <translation>otro programa tiene prioridad sobre la cámara</translation>
        </message>
        <message>
            <source>the camera was not ready</source>
            <translation>la cámara no estaba lista</translation>
        </message>
        <message>
            <source>The camera's changes can't be followed as they happen over this connection; they show at the next reading.</source>
            <translation>Los cambios de la cámara no se pueden seguir al momento por esta conexión; aparecen en la siguiente lectura.</translation>
        </message>
    </context>
    <context>
        <name>Updater</name>
        <message>
            <source>Couldn’t check for updates</source>
            <translation>No se pudo buscar actualizaciones</translation>
        </message>
        <message>
            <source>The update server didn’t answer. Try again later.</source>
            <translation>El servidor de actualizaciones no respondió. Inténtalo más tarde.</translation>
        </message>
        <message>
            <source>Updates for Vuxa Control come from your system’s package manager.</source>
            <translation>Las actualizaciones de Vuxa Control llegan a través del gestor de paquetes de tu sistema.</translation>
        </message>
        <message>
            <source>The update server’s answer isn’t signed with Vuxa Control’s release key, so it was ignored.</source>
            <translation>La respuesta del servidor de actualizaciones no está firmada con la clave de publicación de Vuxa Control, así que se ha ignorado.</translation>
        </message>
        <message>
            <source>The update server’s answer is out of date, so it was ignored. Try again later.</source>
            <translation>La respuesta del servidor de actualizaciones está desfasada, así que se ha ignorado. Inténtalo más tarde.</translation>
        </message>
        <message>
            <source>Check for Updates</source>
            <translation>Buscar actualizaciones</translation>
        </message>
        <message>
            <source>Update failed</source>
            <translation>La actualización falló</translation>
        </message>
        <message>
            <source>There isn’t enough disk space for the update.</source>
            <translation>No hay suficiente espacio en disco para la actualización.</translation>
        </message>
        <message>
            <source>The download stalled: the update server stopped sending. Try again later.</source>
            <translation>La descarga se ha detenido: el servidor de actualizaciones dejó de enviar. Inténtalo más tarde.</translation>
        </message>
        <message>
            <source>The download is larger than any update can be.</source>
            <translation>La descarga es más grande de lo que puede ser una actualización.</translation>
        </message>
        <message>
            <source>The download is too slow: the update server sends almost nothing. Try again later.</source>
            <translation>La descarga es demasiado lenta: el servidor de actualizaciones apenas envía nada. Inténtalo más tarde.</translation>
        </message>
        <message>
            <source>Couldn’t save the update: %1</source>
            <translation>No se pudo guardar la actualización: %1</translation>
        </message>
        <message>
            <source>The download was damaged (checksum mismatch).</source>
            <translation>La descarga estaba dañada (la suma de comprobación no coincide).</translation>
        </message>
        <message>
            <source>Couldn’t unpack the update.</source>
            <translation>No se pudo descomprimir la actualización.</translation>
        </message>
        <message>
            <source>The update had no app in it.</source>
            <translation>La actualización no contenía ninguna aplicación.</translation>
        </message>
        <message>
            <source>The update isn’t signed by Pellworth.</source>
            <translation>La actualización no está firmada por Pellworth.</translation>
        </message>
        <message>
            <source>The downloaded app has an unexpected build number.</source>
            <translation>La aplicación descargada tiene un número de compilación inesperado.</translation>
        </message>
        <message>
            <source>Vuxa Control isn’t running from an app bundle.</source>
            <translation>Vuxa Control no se está ejecutando desde un paquete de aplicación.</translation>
        </message>
        <message>
            <source>Couldn’t start %1</source>
            <translation>No se pudo iniciar %1</translation>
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
            <translation>&amp;Archivo</translation>
        </message>
        <message>
            <source>&amp;Quit</source>
            <translation>&amp;Salir</translation>
        </message>
        <message>
            <source>&amp;View</source>
            <translation>&amp;Ver</translation>
        </message>
        <message>
            <source>&amp;Refresh</source>
            <translation>Actuali&amp;zar</translation>
        </message>
        <message>
            <source>Show &amp;Preview</source>
            <translation>Mostrar &amp;vista previa</translation>
        </message>
        <message>
            <source>&amp;Keep My Settings</source>
            <translation>&amp;Recordar mis ajustes</translation>
        </message>
        <message>
            <source>&amp;Forget My Settings…</source>
            <translation>&amp;Olvidar mis ajustes…</translation>
        </message>
        <message>
            <source>Keep Settings &amp;When Closed</source>
            <translation>Recordar los ajustes &amp;con la ventana cerrada</translation>
        </message>
        <message>
            <source>&amp;Help</source>
            <translation>Ay&amp;uda</translation>
        </message>
        <message>
            <source>&amp;About Vuxa Control</source>
            <translation>&amp;Acerca de Vuxa Control</translation>
        </message>
        <message>
            <source>Check for &amp;Updates…</source>
            <translation>Buscar act&amp;ualizaciones…</translation>
        </message>
        <message>
            <source>Check for Updates</source>
            <translation>Buscar actualizaciones</translation>
        </message>
        <message>
            <source>This copy of Vuxa Control was built without an update feed, so it can’t check for updates.</source>
            <translation>Esta copia de Vuxa Control se compiló sin fuente de actualizaciones, así que no puede buscarlas.</translation>
        </message>
        <message>
            <source>The background keeper starts when this window closes.</source>
            <translation>El guardián en segundo plano se inicia al cerrar esta ventana.</translation>
        </message>
        <message>
            <source>About Vuxa Control</source>
            <translation>Acerca de Vuxa Control</translation>
        </message>
        <message>
            <source>&lt;b&gt;Vuxa Control %1&lt;/b&gt; (build %2)&lt;p&gt;Sliders, toggles and shot presets for the Vuxa camera, beside its live video.&lt;p&gt;%3&lt;p&gt;© 2026 Pellworth. All rights reserved.&lt;br&gt;&lt;a href="%4"&gt;%4&lt;/a&gt;</source>
            <translation>&lt;b&gt;Vuxa Control %1&lt;/b&gt; (compilación %2)&lt;p&gt;Controles deslizantes, interruptores y preajustes de toma para la cámara Vuxa, junto a su vídeo en directo.&lt;p&gt;%3&lt;p&gt;© 2026 Pellworth. Todos los derechos reservados.&lt;br&gt;&lt;a href="%4"&gt;%4&lt;/a&gt;</translation>
        </message>
        <message>
            <source>Forget My Settings</source>
            <translation>Olvidar mis ajustes</translation>
        </message>
        <message>
            <source>Forget your camera settings?</source>
            <translation>¿Olvidar los ajustes de tu cámara?</translation>
        </message>
        <message>
            <source>Vuxa Control will no longer put back the values you set on this camera when it returns.</source>
            <translation>Vuxa Control ya no volverá a poner los valores que ajustaste en esta cámara cuando vuelva.</translation>
        </message>
        <message>
            <source>Forget</source>
            <translation>Olvidar</translation>
        </message>
        <message>
            <source>Forgot your camera settings</source>
            <translation>Se olvidaron los ajustes de tu cámara</translation>
        </message>
        <message>
            <source>Keep Settings When Closed</source>
            <translation>Recordar los ajustes con la ventana cerrada</translation>
        </message>
        <message>
            <source>Vuxa Control couldn’t change what starts at login: %1</source>
            <translation>Vuxa Control no pudo cambiar lo que se inicia al iniciar sesión: %1</translation>
        </message>
        <message>
            <source>The background keeper is running: it gives your kept settings back to the camera while this window is closed.</source>
            <translation>El guardián en segundo plano está activo: devuelve tus ajustes recordados a la cámara mientras esta ventana está cerrada.</translation>
        </message>
        <message>
            <source>The background keeper is off: your kept settings go back to the camera only while this window is open.</source>
            <translation>El guardián en segundo plano está desactivado: tus ajustes recordados solo vuelven a la cámara mientras esta ventana está abierta.</translation>
        </message>
    </context>
    <context>
        <name>platform::Spinner</name>
        <message>
            <source>Progress</source>
            <translation>Progreso</translation>
        </message>
    </context>
    <context>
        <name>platform::Words</name>
        <message>
            <source>Connect the Vuxa to this Mac with USB and switch it to wired webcam mode. This window reconnects on its own.</source>
            <translation>Conecta la Vuxa a este Mac por USB y ponla en modo webcam por cable. Esta ventana se vuelve a conectar sola.</translation>
        </message>
        <message>
            <source>The Vuxa’s video feed isn’t showing up as a camera on this Mac.</source>
            <translation>La señal de vídeo de la Vuxa no aparece como cámara en este Mac.</translation>
        </message>
        <message>
            <source>Allow Vuxa Control in System Settings › Privacy &amp; Security › Camera.</source>
            <translation>Permite Vuxa Control en Ajustes del Sistema › Privacidad y seguridad › Cámara.</translation>
        </message>
        <message>
            <source>Connect the Vuxa to this computer with USB and switch it to wired webcam mode. This window reconnects on its own.</source>
            <translation>Conecta la Vuxa a este ordenador por USB y ponla en modo webcam por cable. Esta ventana se vuelve a conectar sola.</translation>
        </message>
        <message>
            <source>The Vuxa’s video feed isn’t showing up as a camera on this computer.</source>
            <translation>La señal de vídeo de la Vuxa no aparece como cámara en este ordenador.</translation>
        </message>
        <message>
            <source>Vuxa Control may not open the camera’s video device. Add your user to the video group, then log in again.</source>
            <translation>Vuxa Control no puede abrir el dispositivo de vídeo de la cámara. Añade tu usuario al grupo video y vuelve a iniciar sesión.</translation>
        </message>
    </context>
</TS>
