#!/usr/bin/env python3
"""Writes the language catalogues, assets/lang/CODE.json: one JSON object
per language from each English text the game shows to its translation.
English is the source: en.json holds every key (each mapped to itself).

The texts are authored in the table below, one row per English text with
its German, French, Spanish, Brazilian Portuguese, Italian, Turkish and
Polish translations. Texts made of parts (level titles, claim buttons) are
put together from their parts' translations.

A "{N}" in a text is a value the game puts in (a number, a time, a name);
every translation keeps each of them.

    python3 tools/make_lang.py            write every catalogue
    python3 tools/make_lang.py --check    fail if a written file is stale
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LANG = os.path.join(ROOT, "assets", "lang")
CODES = ["de", "fr", "es", "pt-BR", "it", "tr", "pl"]

# English: (de, fr, es, pt-BR, it, tr, pl)
TEXTS = {
    # Menus and panels
    "Skyhop": ("Skyhop",) * 7,
    "Play": ("Spielen", "Jouer", "Jugar", "Jogar", "Gioca", "Oyna", "Graj"),
    "Play!": ("Los!", "Jouer !", "¡Jugar!", "Jogar!", "Gioca!", "Oyna!", "Graj!"),
    "Settings": ("Einstellungen", "Réglages", "Ajustes", "Configurações", "Impostazioni", "Ayarlar", "Ustawienia"),
    "Achievements": ("Erfolge", "Succès", "Logros", "Conquistas", "Obiettivi", "Başarılar", "Osiągnięcia"),
    "Credits": ("Mitwirkende", "Crédits", "Créditos", "Créditos", "Riconoscimenti", "Emeği geçenler", "Twórcy"),
    "Close": ("Schließen", "Fermer", "Cerrar", "Fechar", "Chiudi", "Kapat", "Zamknij"),
    "Back": ("Zurück", "Retour", "Atrás", "Voltar", "Indietro", "Geri", "Wstecz"),
    "Cancel": ("Abbrechen", "Annuler", "Cancelar", "Cancelar", "Annulla", "İptal", "Anuluj"),
    "Continue": ("Weiter", "Continuer", "Continuar", "Continuar", "Continua", "Devam", "Dalej"),
    "Menu": ("Menü", "Menu", "Menú", "Menu", "Menu", "Menü", "Menu"),
    "Main menu": ("Hauptmenü", "Menu principal", "Menú principal", "Menu principal", "Menu principale", "Ana menü",
                  "Menu główne"),
    "Paused": ("Pause", "Pause", "En pausa", "Pausado", "In pausa", "Duraklatıldı", "Pauza"),
    "Restart": ("Neustart", "Recommencer", "Reiniciar", "Reiniciar", "Ricomincia", "Yeniden başla", "Od nowa"),
    "Retry": ("Nochmal", "Réessayer", "Reintentar", "Tentar de novo", "Riprova", "Tekrar dene", "Ponów"),
    "Give up": ("Aufgeben", "Abandonner", "Rendirse", "Desistir", "Arrenditi", "Vazgeç", "Poddaj się"),
    "Next level": ("Nächstes Level", "Niveau suivant", "Siguiente nivel", "Próxima fase", "Livello successivo",
                   "Sonraki bölüm", "Następny poziom"),
    "Level complete!": ("Level geschafft!", "Niveau réussi !", "¡Nivel superado!", "Fase concluída!",
                        "Livello completato!", "Bölüm tamamlandı!", "Poziom ukończony!"),
    "Level failed": ("Level verloren", "Niveau raté", "Nivel fallido", "Fase perdida", "Livello fallito",
                     "Bölüm başarısız", "Poziom przegrany"),
    "Time is up!": ("Die Zeit ist um!", "Temps écoulé !", "¡Se acabó el tiempo!", "O tempo acabou!",
                    "Tempo scaduto!", "Süre doldu!", "Czas minął!"),
    "Loading...": ("Lädt...", "Chargement...", "Cargando...", "Carregando...", "Caricamento...", "Yükleniyor...",
                   "Ładowanie..."),
    "You got": ("Du hast", "Tu as gagné", "Has ganado", "Você ganhou", "Hai ottenuto", "Kazandın", "Zdobyto"),
    "You beat all 30 levels!": ("Du hast alle 30 Level geschafft!", "Tu as battu les 30 niveaux !",
                                "¡Has superado los 30 niveles!", "Você venceu as 30 fases!",
                                "Hai superato tutti i 30 livelli!", "30 bölümün hepsini geçtin!",
                                "Ukończono wszystkie 30 poziomów!"),
    "Finish all 30 levels first": ("Schaffe zuerst alle 30 Level", "Termine d'abord les 30 niveaux",
                                   "Supera antes los 30 niveles", "Conclua as 30 fases primeiro",
                                   "Completa prima tutti i 30 livelli", "Önce 30 bölümü bitir",
                                   "Najpierw ukończ 30 poziomów"),
    "Coming soon": ("Bald verfügbar", "Bientôt", "Próximamente", "Em breve", "Prossimamente", "Yakında",
                    "Wkrótce"),
    "A new stage is on its way.": ("Eine neue Welt ist unterwegs.", "Un nouveau monde arrive.",
                                   "Un nuevo mundo está en camino.", "Um novo mundo está a caminho.",
                                   "Un nuovo mondo è in arrivo.", "Yeni bir dünya yolda.",
                                   "Nowy świat jest w drodze."),
    "Beginner Story, Fruit Story and Scream Story are yours. A new stage is coming soon.": (
        "Anfänger-Geschichte, Frucht-Geschichte und Grusel-Geschichte gehören dir. Bald kommt eine neue Welt.",
        "L'histoire du débutant, l'histoire fruitée et l'histoire qui fait peur sont à toi. Un nouveau monde arrive bientôt.",
        "La historia del novato, la historia frutal y la historia de miedo son tuyas. Pronto llegará un nuevo mundo.",
        "A história do iniciante, a história das frutas e a história de terror são suas. Um novo mundo chega em breve.",
        "La storia del principiante, la storia fruttata e la storia da brivido sono tue. Presto arriverà un nuovo mondo.",
        "Acemi Hikâyesi, Meyve Hikâyesi ve Korku Hikâyesi senin. Yakında yeni bir dünya geliyor.",
        "Historia nowicjusza, Owocowa historia i Straszna historia są twoje. Wkrótce nowy świat."),
    "Skyhop\nGame, pictures and sounds made by the Skyhop team.\nThanks for playing!": (
        "Skyhop\nSpiel, Bilder und Klänge vom Skyhop-Team.\nDanke fürs Spielen!",
        "Skyhop\nJeu, images et sons créés par l'équipe Skyhop.\nMerci d'avoir joué !",
        "Skyhop\nJuego, imágenes y sonidos creados por el equipo de Skyhop.\n¡Gracias por jugar!",
        "Skyhop\nJogo, imagens e sons feitos pela equipe Skyhop.\nObrigado por jogar!",
        "Skyhop\nGioco, immagini e suoni creati dal team di Skyhop.\nGrazie per aver giocato!",
        "Skyhop\nOyun, resimler ve sesler Skyhop ekibinden.\nOynadığın için teşekkürler!",
        "Skyhop\nGra, obrazy i dźwięki stworzone przez zespół Skyhop.\nDzięki za grę!"),
    "Music": ("Musik", "Musique", "Música", "Música", "Musica", "Müzik", "Muzyka"),
    "Effects": ("Effekte", "Effets", "Efectos", "Efeitos", "Effetti", "Efektler", "Efekty"),
    "Leaderboard": ("Bestenliste", "Classement", "Clasificación", "Classificação", "Classifica", "Lider tablosu",
                    "Ranking"),
    "Race": ("Rennen", "Course", "Carrera", "Corrida", "Gara", "Yarış", "Wyścig"),
    "Sound": ("Ton", "Son", "Sonido", "Som", "Audio", "Ses", "Dźwięk"),
    "Fullscreen": ("Vollbild", "Plein écran", "Pantalla completa", "Tela cheia", "Schermo intero", "Tam ekran",
                   "Pełny ekran"),
    "Vsync": ("VSync", "VSync", "VSync", "VSync", "VSync", "VSync", "VSync"),
    "Frame cap": ("Bildrate", "Images max", "Límite FPS", "Limite FPS", "Limite FPS", "FPS sınırı", "Limit klatek"),
    "NONE": ("KEINE", "AUCUNE", "NINGUNO", "NENHUM", "NESSUNO", "YOK", "BRAK"),
    "Ghost": ("Geist", "Fantôme", "Fantasma", "Fantasma", "Fantasma", "Hayalet", "Duch"),
    "ON": ("AN", "OUI", "SÍ", "SIM", "SÌ", "AÇIK", "WŁ."),
    "OFF": ("AUS", "NON", "NO", "NÃO", "NO", "KAPALI", "WYŁ."),
    "Controls": ("Steuerung", "Commandes", "Controles", "Controles", "Comandi", "Kontroller", "Sterowanie"),
    "Keys: arrows or A/D run, Space or W jump (again in the air: double jump),\nF fire, Esc pause, F11 full screen\n"
    "Gamepad: left stick or d-pad run, A jump, Start pause\nTouch: hold the on-screen arrows to run, tap JUMP to jump": (
        "Tasten: Pfeile oder A/D laufen, Leertaste oder W springen (in der Luft nochmal: Doppelsprung),\n"
        "F feuern, Esc Pause, F11 Vollbild\nGamepad: linker Stick oder Steuerkreuz laufen, A springen, Start Pause\n"
        "Touch: Pfeile halten zum Laufen, SPRUNG tippen zum Springen",
        "Clavier : flèches ou A/D pour courir, Espace ou W pour sauter (encore en l'air : double saut),\n"
        "F tirer, Échap pause, F11 plein écran\nManette : stick gauche ou croix pour courir, A sauter, Start pause\n"
        "Tactile : maintiens les flèches pour courir, touche SAUT pour sauter",
        "Teclas: flechas o A/D para correr, Espacio o W para saltar (otra vez en el aire: doble salto),\n"
        "F disparar, Esc pausa, F11 pantalla completa\nMando: stick izquierdo o cruceta para correr, A saltar, Start pausa\n"
        "Táctil: mantén las flechas para correr, toca SALTO para saltar",
        "Teclas: setas ou A/D para correr, Espaço ou W para pular (de novo no ar: pulo duplo),\n"
        "F atirar, Esc pausa, F11 tela cheia\nControle: analógico esquerdo ou direcional para correr, A pular, Start pausa\n"
        "Toque: segure as setas para correr, toque em PULAR para pular",
        "Tasti: frecce o A/D per correre, Spazio o W per saltare (di nuovo in aria: doppio salto),\n"
        "F sparare, Esc pausa, F11 schermo intero\nGamepad: levetta sinistra o croce per correre, A saltare, Start pausa\n"
        "Touch: tieni premute le frecce per correre, tocca SALTA per saltare",
        "Tuşlar: oklar veya A/D koş, Boşluk veya W zıpla (havada tekrar: çift zıplama),\n"
        "F ateş, Esc duraklat, F11 tam ekran\nOyun kolu: sol çubuk veya yön tuşları koş, A zıpla, Start duraklat\n"
        "Dokunma: koşmak için okları basılı tut, zıplamak için ZIPLA'ya dokun",
        "Klawisze: strzałki lub A/D bieg, Spacja lub W skok (jeszcze raz w powietrzu: podwójny skok),\n"
        "F strzał, Esc pauza, F11 pełny ekran\nPad: lewa gałka lub krzyżak bieg, A skok, Start pauza\n"
        "Dotyk: przytrzymaj strzałki, by biec, dotknij SKOK, by skoczyć"),
    "JUMP": ("SPRUNG", "SAUT", "SALTO", "PULAR", "SALTA", "ZIPLA", "SKOK"),
    "Arrows or A/D: run    Space or W: jump (again in the air: double jump)    F: fire    Esc: pause    F11: full screen": (
        "Pfeile oder A/D: laufen    Leertaste oder W: springen (in der Luft nochmal: Doppelsprung)    F: feuern    Esc: Pause    F11: Vollbild",
        "Flèches ou A/D : courir    Espace ou W : sauter (encore en l'air : double saut)    F : tirer    Échap : pause    F11 : plein écran",
        "Flechas o A/D: correr    Espacio o W: saltar (otra vez en el aire: doble salto)    F: disparar    Esc: pausa    F11: pantalla completa",
        "Setas ou A/D: correr    Espaço ou W: pular (de novo no ar: pulo duplo)    F: atirar    Esc: pausa    F11: tela cheia",
        "Frecce o A/D: correre    Spazio o W: saltare (di nuovo in aria: doppio salto)    F: sparare    Esc: pausa    F11: schermo intero",
        "Oklar veya A/D: koş    Boşluk veya W: zıpla (havada tekrar: çift zıplama)    F: ateş    Esc: duraklat    F11: tam ekran",
        "Strzałki lub A/D: bieg    Spacja lub W: skok (jeszcze raz w powietrzu: podwójny skok)    F: strzał    Esc: pauza    F11: pełny ekran"),
    "Left stick or d-pad: run    A: jump (again in the air: double jump)    Start: pause": (
        "Linker Stick oder Steuerkreuz: laufen    A: springen (in der Luft nochmal: Doppelsprung)    Start: Pause",
        "Stick gauche ou croix : courir    A : sauter (encore en l'air : double saut)    Start : pause",
        "Stick izquierdo o cruceta: correr    A: saltar (otra vez en el aire: doble salto)    Start: pausa",
        "Analógico esquerdo ou direcional: correr    A: pular (de novo no ar: pulo duplo)    Start: pausa",
        "Levetta sinistra o croce: correre    A: saltare (di nuovo in aria: doppio salto)    Start: pausa",
        "Sol çubuk veya yön tuşları: koş    A: zıpla (havada tekrar: çift zıplama)    Start: duraklat",
        "Lewa gałka lub krzyżak: bieg    A: skok (jeszcze raz w powietrzu: podwójny skok)    Start: pauza"),
    "Hold the arrows to run    Tap JUMP to jump, again in the air to jump twice": (
        "Pfeile halten zum Laufen    SPRUNG tippen zum Springen, in der Luft nochmal für einen Doppelsprung",
        "Maintiens les flèches pour courir    Touche SAUT pour sauter, encore en l'air pour un double saut",
        "Mantén las flechas para correr    Toca SALTO para saltar, otra vez en el aire para saltar dos veces",
        "Segure as setas para correr    Toque em PULAR para pular, de novo no ar para pular duas vezes",
        "Tieni premute le frecce per correre    Tocca SALTA per saltare, di nuovo in aria per saltare due volte",
        "Koşmak için okları basılı tut    Zıplamak için ZIPLA'ya dokun, havada tekrar dokunursan iki kez zıplarsın",
        "Przytrzymaj strzałki, by biec    Dotknij SKOK, by skoczyć, jeszcze raz w powietrzu, by skoczyć dwa razy"),
    # Level signs
    "Hold Right or D to run": ("Halte Rechts oder D zum Laufen", "Maintiens Droite ou D pour courir",
                               "Mantén Derecha o D para correr", "Segure Direita ou D para correr",
                               "Tieni premuto Destra o D per correre", "Koşmak için Sağ veya D'yi basılı tut",
                               "Przytrzymaj Prawo lub D, by biec"),
    "Hold the right arrow to run": ("Halte den rechten Pfeil zum Laufen", "Maintiens la flèche droite pour courir",
                                    "Mantén la flecha derecha para correr", "Segure a seta direita para correr",
                                    "Tieni premuta la freccia destra per correre",
                                    "Koşmak için sağ oku basılı tut", "Przytrzymaj prawą strzałkę, by biec"),
    "Push the left stick right to run": ("Drück den linken Stick nach rechts zum Laufen",
                                         "Pousse le stick gauche à droite pour courir",
                                         "Empuja el stick izquierdo a la derecha para correr",
                                         "Empurre o analógico esquerdo para a direita para correr",
                                         "Spingi la levetta sinistra a destra per correre",
                                         "Koşmak için sol çubuğu sağa it",
                                         "Wychyl lewą gałkę w prawo, by biec"),
    "Press Space to jump": ("Drück die Leertaste zum Springen", "Appuie sur Espace pour sauter",
                            "Pulsa Espacio para saltar", "Aperte Espaço para pular", "Premi Spazio per saltare",
                            "Zıplamak için Boşluk'a bas", "Naciśnij Spację, by skoczyć"),
    "Press A to jump": ("Drück A zum Springen", "Appuie sur A pour sauter", "Pulsa A para saltar",
                        "Aperte A para pular", "Premi A per saltare", "Zıplamak için A'ya bas",
                        "Naciśnij A, by skoczyć"),
    "Tap JUMP to jump": ("Tippe SPRUNG zum Springen", "Touche SAUT pour sauter", "Toca SALTO para saltar",
                         "Toque em PULAR para pular", "Tocca SALTA per saltare", "Zıplamak için ZIPLA'ya dokun",
                         "Dotknij SKOK, by skoczyć"),
    "Press Space again in the air to jump higher and farther": (
        "Drück in der Luft nochmal die Leertaste: höher und weiter",
        "Rappuie sur Espace en l'air pour sauter plus haut et plus loin",
        "Pulsa Espacio otra vez en el aire para saltar más alto y más lejos",
        "Aperte Espaço de novo no ar para pular mais alto e mais longe",
        "Premi di nuovo Spazio in aria per saltare più in alto e più lontano",
        "Daha yükseğe ve uzağa zıplamak için havada tekrar Boşluk'a bas",
        "Naciśnij Spację ponownie w powietrzu, by skoczyć wyżej i dalej"),
    "Press A again in the air to jump higher and farther": (
        "Drück in der Luft nochmal A: höher und weiter",
        "Rappuie sur A en l'air pour sauter plus haut et plus loin",
        "Pulsa A otra vez en el aire para saltar más alto y más lejos",
        "Aperte A de novo no ar para pular mais alto e mais longe",
        "Premi di nuovo A in aria per saltare più in alto e più lontano",
        "Daha yükseğe ve uzağa zıplamak için havada tekrar A'ya bas",
        "Naciśnij A ponownie w powietrzu, by skoczyć wyżej i dalej"),
    "Tap JUMP again in the air to jump higher and farther": (
        "Tippe in der Luft nochmal SPRUNG: höher und weiter",
        "Retouche SAUT en l'air pour sauter plus haut et plus loin",
        "Toca SALTO otra vez en el aire para saltar más alto y más lejos",
        "Toque em PULAR de novo no ar para pular mais alto e mais longe",
        "Tocca di nuovo SALTA in aria per saltare più in alto e più lontano",
        "Daha yükseğe ve uzağa zıplamak için havada tekrar ZIPLA'ya dokun",
        "Dotknij SKOK ponownie w powietrzu, by skoczyć wyżej i dalej"),
    "Flags are checkpoints: after a fall you start again at the last one": (
        "Fahnen sind Kontrollpunkte: nach einem Sturz geht es an der letzten weiter",
        "Les drapeaux sont des points de contrôle : après une chute, tu repars du dernier",
        "Las banderas son puntos de control: tras una caída vuelves a la última",
        "As bandeiras são pontos de controle: depois de uma queda você volta à última",
        "Le bandiere sono punti di controllo: dopo una caduta riparti dall'ultima",
        "Bayraklar kontrol noktasıdır: düşünce sonuncusundan yeniden başlarsın",
        "Flagi to punkty kontrolne: po upadku zaczynasz od ostatniej"),
    "Watches add 30 seconds to the clock": (
        "Uhren geben 30 Sekunden mehr Zeit", "Les montres ajoutent 30 secondes au chrono",
        "Los relojes suman 30 segundos al tiempo", "Os relógios somam 30 segundos ao tempo",
        "Gli orologi aggiungono 30 secondi al tempo", "Saatler süreye 30 saniye ekler",
        "Zegarki dodają 30 sekund do czasu"),
    # The level HUD and results
    "Coins : 0": ("Münzen: 0", "Pièces : 0", "Monedas: 0", "Moedas: 0", "Monete: 0", "Altın: 0", "Monety: 0"),
    "Coins : {0}": ("Münzen: {0}", "Pièces : {0}", "Monedas: {0}", "Moedas: {0}", "Monete: {0}", "Altın: {0}",
                    "Monety: {0}"),
    "Earned Coins : 0": ("Gewonnene Münzen: 0", "Pièces gagnées : 0", "Monedas ganadas: 0", "Moedas ganhas: 0",
                         "Monete guadagnate: 0", "Kazanılan altın: 0", "Zdobyte monety: 0"),
    "Earned Coins : {0}": ("Gewonnene Münzen: {0}", "Pièces gagnées : {0}", "Monedas ganadas: {0}",
                           "Moedas ganhas: {0}", "Monete guadagnate: {0}", "Kazanılan altın: {0}",
                           "Zdobyte monety: {0}"),
    "Losed Coins : 0": ("Verlorene Münzen: 0", "Pièces perdues : 0", "Monedas perdidas: 0", "Moedas perdidas: 0",
                        "Monete perse: 0", "Kaybedilen altın: 0", "Utracone monety: 0"),
    "Losed Coins : {0}": ("Verlorene Münzen: {0}", "Pièces perdues : {0}", "Monedas perdidas: {0}",
                          "Moedas perdidas: {0}", "Monete perse: {0}", "Kaybedilen altın: {0}",
                          "Utracone monety: {0}"),
    "Stars {0} / {1}": ("Sterne {0} / {1}", "Étoiles {0} / {1}", "Estrellas {0} / {1}", "Estrelas {0} / {1}",
                        "Stelle {0} / {1}", "Yıldız {0} / {1}", "Gwiazdki {0} / {1}"),
    "Time {0}": ("Zeit {0}", "Temps {0}", "Tiempo {0}", "Tempo {0}", "Tempo {0}", "Süre {0}", "Czas {0}"),
    "Best {0}": ("Bestzeit {0}", "Record {0}", "Récord {0}", "Recorde {0}", "Record {0}", "En iyi {0}",
                 "Rekord {0}"),
    "Best {0}  New best!": ("Bestzeit {0}  Neue Bestzeit!", "Record {0}  Nouveau record !",
                            "Récord {0}  ¡Nuevo récord!", "Recorde {0}  Novo recorde!",
                            "Record {0}  Nuovo record!", "En iyi {0}  Yeni rekor!", "Rekord {0}  Nowy rekord!"),
    "Best {0}  New best! -{1} s": ("Bestzeit {0}  Neue Bestzeit! -{1} s", "Record {0}  Nouveau record ! -{1} s",
                                   "Récord {0}  ¡Nuevo récord! -{1} s", "Recorde {0}  Novo recorde! -{1} s",
                                   "Record {0}  Nuovo record! -{1} s", "En iyi {0}  Yeni rekor! -{1} s",
                                   "Rekord {0}  Nowy rekord! -{1} s"),
    "Assisted run": ("Mit Hilfen gespielt", "Partie assistée", "Partida asistida", "Partida assistida",
                     "Partita assistita", "Yardımlı oyun", "Gra z ułatwieniami"),
    "Won": ("Geschafft", "Gagné", "Ganado", "Vencida", "Vinto", "Kazanıldı", "Wygrany"),
    "Watch": ("Ansehen", "Regarder", "Ver", "Assistir", "Guarda", "İzle", "Obejrzyj"),
    "Watch a video": ("Video ansehen", "Regarder une vidéo", "Ver un vídeo", "Assistir a um vídeo",
                      "Guarda un video", "Video izle", "Obejrzyj film"),
    "Watch a video for your coins": ("Sieh ein Video für deine Münzen", "Regarde une vidéo pour tes pièces",
                                     "Mira un vídeo para recuperar tus monedas", "Assista a um vídeo pelas suas moedas",
                                     "Guarda un video per le tue monete", "Altınların için video izle",
                                     "Obejrzyj film, by odzyskać monety"),
    "No coins to win back": ("Keine Münzen zurückzugewinnen", "Aucune pièce à regagner", "No hay monedas que recuperar",
                             "Nenhuma moeda para recuperar", "Nessuna moneta da recuperare", "Geri kazanılacak altın yok",
                             "Brak monet do odzyskania"),
    "+{0} coin": ("+{0} Münze", "+{0} pièce", "+{0} moneda", "+{0} moeda", "+{0} moneta", "+{0} altın",
                  "+{0} moneta"),
    "+{0} coins": ("+{0} Münzen", "+{0} pièces", "+{0} monedas", "+{0} moedas", "+{0} monete", "+{0} altın",
                   "+{0} monet"),
    "+{0} coin, +{1} s": ("+{0} Münze, +{1} s", "+{0} pièce, +{1} s", "+{0} moneda, +{1} s", "+{0} moeda, +{1} s",
                          "+{0} moneta, +{1} s", "+{0} altın, +{1} sn", "+{0} moneta, +{1} s"),
    "+{0} coins, +{1} s": ("+{0} Münzen, +{1} s", "+{0} pièces, +{1} s", "+{0} monedas, +{1} s",
                           "+{0} moedas, +{1} s", "+{0} monete, +{1} s", "+{0} altın, +{1} sn",
                           "+{0} monet, +{1} s"),
    "+{0} s": ("+{0} s", "+{0} s", "+{0} s", "+{0} s", "+{0} s", "+{0} sn", "+{0} s"),
    "+30 s": ("+30 s", "+30 s", "+30 s", "+30 s", "+30 s", "+30 sn", "+30 s"),
    # Level selection and stages
    "Beginner Story": ("Anfänger-Geschichte", "Histoire du débutant", "Historia del novato", "História do iniciante",
                       "Storia del principiante", "Acemi Hikâyesi", "Historia nowicjusza"),
    "Reach level 11 to open this stage": ("Erreiche Level 11, um diese Welt zu öffnen",
                                          "Atteins le niveau 11 pour ouvrir ce monde",
                                          "Llega al nivel 11 para abrir este mundo",
                                          "Chegue à fase 11 para abrir este mundo",
                                          "Raggiungi il livello 11 per aprire questo mondo",
                                          "Bu dünyayı açmak için 11. bölüme ulaş",
                                          "Dojdź do poziomu 11, by otworzyć ten świat"),
    "Reach level 21 to open this stage": ("Erreiche Level 21, um diese Welt zu öffnen",
                                          "Atteins le niveau 21 pour ouvrir ce monde",
                                          "Llega al nivel 21 para abrir este mundo",
                                          "Chegue à fase 21 para abrir este mundo",
                                          "Raggiungi il livello 21 per aprire questo mondo",
                                          "Bu dünyayı açmak için 21. bölüme ulaş",
                                          "Dojdź do poziomu 21, by otworzyć ten świat"),
    "Skip a level: 70 coins": ("Level überspringen: 70 Münzen", "Passer un niveau : 70 pièces",
                               "Saltar un nivel: 70 monedas", "Pular uma fase: 70 moedas",
                               "Salta un livello: 70 monete", "Bölüm atla: 70 altın", "Pomiń poziom: 70 monet"),
    # Achievements
    "Rookie": ("Neuling", "Recrue", "Novato", "Novato", "Recluta", "Çaylak", "Żółtodziób"),
    "Beginner": ("Anfänger", "Débutant", "Principiante", "Iniciante", "Principiante", "Acemi", "Początkujący"),
    "SemiPro": ("Halbprofi", "Semi-pro", "Semiprofesional", "Semiprofissional", "Semiprofessionista", "Yarı profesyonel",
                "Półzawodowiec"),
    "Pro": ("Profi", "Pro", "Profesional", "Profissional", "Professionista", "Profesyonel", "Zawodowiec"),
    "Extreme": ("Extrem", "Extrême", "Extremo", "Extremo", "Estremo", "Aşırı", "Ekstremalny"),
    # Shop, runners and cases
    "Shop": ("Laden", "Boutique", "Tienda", "Loja", "Negozio", "Mağaza", "Sklep"),
    "Shop: exchange money for coins": ("Laden: tausche Geld gegen Münzen", "Boutique : échange ton argent contre des pièces",
                                       "Tienda: cambia dinero por monedas", "Loja: troque dinheiro por moedas",
                                       "Negozio: scambia denaro con monete", "Mağaza: parayı altınla değiştir",
                                       "Sklep: wymień pieniądze na monety"),
    "Get 1000 money": ("1000 Geld holen", "Obtenir 1000 d'argent", "Conseguir 1000 de dinero", "Ganhar 1000 de dinheiro",
                       "Ottieni 1000 di denaro", "1000 para al", "Zdobądź 1000 pieniędzy"),
    "Not enough coins": ("Nicht genug Münzen", "Pas assez de pièces", "No hay monedas suficientes",
                         "Moedas insuficientes", "Monete insufficienti", "Yeterli altın yok", "Za mało monet"),
    "Not enough money": ("Nicht genug Geld", "Pas assez d'argent", "No hay dinero suficiente",
                         "Dinheiro insuficiente", "Denaro insufficiente", "Yeterli para yok", "Za mało pieniędzy"),
    "Choose your runner": ("Wähle deinen Läufer", "Choisis ton coureur", "Elige a tu corredor",
                           "Escolha seu corredor", "Scegli il tuo corridore", "Koşucunu seç", "Wybierz biegacza"),
    "Job": ("Beruf", "Métier", "Oficio", "Profissão", "Mestiere", "Meslek", "Zawód"),
    "Speed": ("Tempo", "Vitesse", "Velocidad", "Velocidade", "Velocità", "Hız", "Szybkość"),
    "Jump force": ("Sprungkraft", "Saut", "Salto", "Força do pulo", "Salto", "Zıplama gücü", "Siła skoku"),
    "Sky": ("Sky",) * 7,
    "Hoodie": ("Hoodie",) * 7,
    "Officer": ("Polizistin", "Agente", "Agente", "Policial", "Agente", "Memur", "Policjantka"),
    "Runner": ("Läuferin", "Coureuse", "Corredora", "Corredora", "Corridrice", "Koşucu", "Biegaczka"),
    "Skater": ("Skaterin", "Skateuse", "Patinadora", "Skatista", "Skater", "Kaykaycı", "Skaterka"),
    "Police": ("Polizei", "Police", "Policía", "Polícia", "Polizia", "Polis", "Policja"),
    "Buy for 500": ("Für 500 kaufen", "Acheter pour 500", "Comprar por 500", "Comprar por 500", "Compra per 500",
                    "500'e satın al", "Kup za 500"),
    "Buy for 3000": ("Für 3000 kaufen", "Acheter pour 3000", "Comprar por 3000", "Comprar por 3000",
                     "Compra per 3000", "3000'e satın al", "Kup za 3000"),
    "Cases": ("Kisten", "Coffres", "Cofres", "Baús", "Casse", "Sandıklar", "Skrzynie"),
    "Fruit case": ("Fruchtkiste", "Coffre fruité", "Cofre de frutas", "Baú de frutas", "Cassa della frutta",
                   "Meyve sandığı", "Owocowa skrzynia"),
    "Scream case": ("Gruselkiste", "Coffre de la peur", "Cofre de miedo", "Baú do terror", "Cassa del brivido",
                    "Korku sandığı", "Straszna skrzynia"),
    "Open": ("Öffnen", "Ouvrir", "Abrir", "Abrir", "Apri", "Aç", "Otwórz"),
    "Open next": ("Nächste öffnen", "Ouvrir le suivant", "Abrir el siguiente", "Abrir o próximo", "Apri la prossima",
                  "Sonrakini aç", "Otwórz następną"),
    "Opening case...": ("Kiste wird geöffnet...", "Ouverture du coffre...", "Abriendo cofre...", "Abrindo baú...",
                        "Apertura della cassa...", "Sandık açılıyor...", "Otwieranie skrzyni..."),
    "Odds": ("Chancen", "Chances", "Probabilidades", "Chances", "Probabilità", "Olasılıklar", "Szanse"),
    "Fair time": ("Faire Zeit", "Temps juste", "Tiempo justo", "Tempo justo", "Tempo equo", "Adil süre", "Uczciwy czas"),
    # The level editor and the player's levels
    "Make a level": ("Level bauen", "Créer un niveau", "Crear un nivel", "Criar uma fase", "Crea un livello",
                     "Bölüm yap", "Zrób poziom"),
    "My levels": ("Meine Level", "Mes niveaux", "Mis niveles", "Minhas fases", "I miei livelli", "Bölümlerim",
                  "Moje poziomy"),
    "New": ("Neu", "Nouveau", "Nuevo", "Novo", "Nuovo", "Yeni", "Nowy"),
    "Edit": ("Bearbeiten", "Modifier", "Editar", "Editar", "Modifica", "Düzenle", "Edytuj"),
    "Save": ("Speichern", "Enregistrer", "Guardar", "Salvar", "Salva", "Kaydet", "Zapisz"),
    "Rename": ("Umbenennen", "Renommer", "Renombrar", "Renomear", "Rinomina", "Yeniden adlandır", "Zmień nazwę"),
    "Delete": ("Löschen", "Supprimer", "Borrar", "Excluir", "Elimina", "Sil", "Usuń"),
    "Copy": ("Kopieren", "Copier", "Copiar", "Copiar", "Copia", "Kopyala", "Kopiuj"),
    "Undo": ("Rückgängig", "Annuler", "Deshacer", "Desfazer", "Annulla", "Geri al", "Cofnij"),
    "Redo": ("Wiederholen", "Rétablir", "Rehacer", "Refazer", "Ripeti", "Yinele", "Ponów"),
    "Import": ("Importieren", "Importer", "Importar", "Importar", "Importa", "İçe aktar", "Importuj"),
    "Export": ("Exportieren", "Exporter", "Exportar", "Exportar", "Esporta", "Dışa aktar", "Eksportuj"),
    "Check": ("Prüfen", "Vérifier", "Comprobar", "Verificar", "Verifica", "Denetle", "Sprawdź"),
    "Watch bot": ("Bot ansehen", "Voir le robot", "Ver al bot", "Ver o robô", "Guarda il bot", "Botu izle",
                  "Oglądaj bota"),
    "Name": ("Name", "Nom", "Nombre", "Nome", "Nome", "Ad", "Nazwa"),
    "Theme": ("Thema", "Thème", "Tema", "Tema", "Tema", "Tema", "Motyw"),
    "Ground": ("Boden", "Sol", "Suelo", "Chão", "Terreno", "Zemin", "Podłoże"),
    "Gap": ("Lücke", "Trou", "Hueco", "Vão", "Fossa", "Boşluk", "Przepaść"),
    "Step": ("Stufe", "Marche", "Escalón", "Degrau", "Gradino", "Basamak", "Stopień"),
    "Moving platform": ("Bewegliche Plattform", "Plateforme mobile", "Plataforma móvil", "Plataforma móvel",
                        "Piattaforma mobile", "Hareketli platform", "Ruchoma platforma"),
    "Vanishing floor": ("Verschwindender Boden", "Sol qui disparaît", "Suelo que desaparece", "Chão que some",
                        "Pavimento che sparisce", "Kaybolan zemin", "Znikająca podłoga"),
    "Spikes": ("Stacheln", "Pics", "Pinchos", "Espinhos", "Spuntoni", "Dikenler", "Kolce"),
    "Falling block": ("Fallender Block", "Bloc qui tombe", "Bloque que cae", "Bloco que cai", "Blocco che cade",
                      "Düşen blok", "Spadający blok"),
    "Spinner": ("Drehkreuz", "Tourniquet", "Aspa", "Giratório", "Rotante", "Döner", "Wiatrak"),
    "Spike bed": ("Stachelbett", "Lit de pics", "Cama de pinchos", "Cama de espinhos", "Letto di spuntoni",
                  "Diken yatağı", "Łoże kolców"),
    "Stairs": ("Treppe", "Escalier", "Escalera", "Escada", "Scala", "Merdiven", "Schody"),
    "Lift": ("Aufzug", "Ascenseur", "Elevador", "Elevador", "Ascensore", "Asansör", "Winda"),
    "Bridge": ("Brücke", "Pont", "Puente", "Ponte", "Ponte", "Köprü", "Most"),
    "Cascade": ("Steinschlag", "Cascade", "Cascada", "Cascata", "Cascata", "Yağmur", "Lawina"),
    "Gauntlet": ("Spießrutenlauf", "Épreuve", "Desafío", "Desafio", "Sfida", "Geçit", "Tor przeszkód"),
    "Bounce pad": ("Sprungfeld", "Tremplin", "Trampolín", "Trampolim", "Trampolino", "Zıplama pedi", "Trampolina"),
    "Belt": ("Band", "Tapis", "Cinta", "Esteira", "Nastro", "Bant", "Taśma"),
    "Launch belt": ("Startband", "Tapis lanceur", "Cinta lanzadora", "Esteira lançadora", "Nastro lanciatore",
                    "Fırlatma bandı", "Taśma startowa"),
    "Slide": ("Rutschbahn", "Glissade", "Tobogán", "Escorregador", "Scivolo", "Kaydırak", "Zjeżdżalnia"),
    "Crumbling ledges": ("Bröckelnde Kanten", "Corniches friables", "Salientes frágiles", "Beirais que caem",
                         "Sporgenze fragili", "Ufalanan çıkıntılar", "Kruszące się półki"),
    "Collapse": ("Einsturz", "Effondrement", "Derrumbe", "Desabamento", "Crollo", "Çöküş", "Zawalenie"),
    "Patroller": ("Wächter", "Patrouilleur", "Patrullero", "Patrulheiro", "Pattugliatore", "Devriye", "Patrol"),
    "High road": ("Hoher Weg", "Route haute", "Camino alto", "Caminho alto", "Via alta", "Yüksek yol", "Górna droga"),
    "Cellar": ("Keller", "Cave", "Sótano", "Porão", "Cantina", "Mahzen", "Piwnica"),
    "Loft": ("Dachboden", "Grenier", "Desván", "Sótão", "Soppalco", "Tavan arası", "Strych"),
    "Checkpoint": ("Kontrollpunkt", "Point de contrôle", "Punto de control", "Ponto de controle", "Checkpoint",
                   "Kontrol noktası", "Punkt kontrolny"),
    "More": ("Mehr", "Plus", "Más", "Mais", "Altro", "Daha", "Więcej"),
    "Sign": ("Schild", "Panneau", "Cartel", "Placa", "Cartello", "Tabela", "Tabliczka"),
    "Move <": ("Nach links", "Vers la gauche", "Mover a la izq.", "Mover p/ esq.", "Sposta a sin.", "Sola taşı",
               "W lewo"),
    "Move >": ("Nach rechts", "Vers la droite", "Mover a la der.", "Mover p/ dir.", "Sposta a des.", "Sağa taşı",
               "W prawo"),
    "Size +": ("Größe +", "Taille +", "Tamaño +", "Tamanho +", "Misura +", "Boyut +", "Rozmiar +"),
    "Size -": ("Größe -", "Taille -", "Tamaño -", "Tamanho -", "Misura -", "Boyut -", "Rozmiar -"),
    "Height +": ("Höhe +", "Hauteur +", "Altura +", "Altura +", "Altezza +", "Yükseklik +", "Wysokość +"),
    "Height -": ("Höhe -", "Hauteur -", "Altura -", "Altura -", "Altezza -", "Yükseklik -", "Wysokość -"),
    "Speed +": ("Tempo +", "Vitesse +", "Velocidad +", "Velocidade +", "Velocità +", "Hız +", "Szybkość +"),
    "Speed -": ("Tempo -", "Vitesse -", "Velocidad -", "Velocidade -", "Velocità -", "Hız -", "Szybkość -"),
    "Stars +": ("Sterne +", "Étoiles +", "Estrellas +", "Estrelas +", "Stelle +", "Yıldız +", "Gwiazdki +"),
    "Stars -": ("Sterne -", "Étoiles -", "Estrellas -", "Estrelas -", "Stelle -", "Yıldız -", "Gwiazdki -"),
    "Zoom +": ("Zoom +", "Zoom +", "Zoom +", "Zoom +", "Zoom +", "Yakınlaştır", "Przybliż"),
    "Zoom -": ("Zoom -", "Zoom -", "Zoom -", "Zoom -", "Zoom -", "Uzaklaştır", "Oddal"),
    "Start": ("Start", "Départ", "Salida", "Início", "Partenza", "Başlangıç", "Start"),
    "Finish": ("Ziel", "Arrivée", "Meta", "Chegada", "Arrivo", "Bitiş", "Meta"),
    "Platform": ("Plattform", "Plateforme", "Plataforma", "Plataforma", "Piattaforma", "Platform", "Platforma"),
    "Vanish": ("Weg", "Disparaît", "Desaparece", "Some", "Sparisce", "Kaybolan", "Znika"),
    "Falling": ("Fällt", "Tombe", "Cae", "Cai", "Cade", "Düşen", "Spada"),
    "Gap {0}": ("Lücke {0}", "Trou {0}", "Hueco {0}", "Vão {0}", "Fossa {0}", "Boşluk {0}", "Przepaść {0}"),
    "Step {0}": ("Stufe {0}", "Marche {0}", "Escalón {0}", "Degrau {0}", "Gradino {0}", "Basamak {0}", "Stopień {0}"),
    "meadow": ("Wiese", "prairie", "pradera", "campo", "prato", "çayır", "łąka"),
    "orchard": ("Obstgarten", "verger", "huerto", "pomar", "frutteto", "meyve bahçesi", "sad"),
    "haunted": ("Spuk", "hanté", "encantado", "assombrado", "stregato", "perili", "nawiedzony"),
    "Theme: {0}": ("Thema: {0}", "Thème : {0}", "Tema: {0}", "Tema: {0}", "Tema: {0}", "Tema: {0}", "Motyw: {0}"),
    "Time {0} s": ("Zeit {0} s", "Temps {0} s", "Tiempo {0} s", "Tempo {0} s", "Tempo {0} s", "Süre {0} sn",
                   "Czas {0} s"),
    "{0}  (not checked)": ("{0}  (nicht geprüft)", "{0}  (non vérifié)", "{0}  (sin comprobar)",
                           "{0}  (não verificada)", "{0}  (non verificato)", "{0}  (denetlenmedi)",
                           "{0}  (niesprawdzony)"),
    "{0}  (finished, bot {1} s)": ("{0}  (fertig, Bot {1} s)", "{0}  (terminé, robot {1} s)",
                                   "{0}  (terminado, bot {1} s)", "{0}  (concluída, robô {1} s)",
                                   "{0}  (finito, bot {1} s)", "{0}  (bitti, bot {1} sn)",
                                   "{0}  (ukończony, bot {1} s)"),
    "Piece {0}: {1}": ("Teil {0}: {1}", "Pièce {0} : {1}", "Pieza {0}: {1}", "Peça {0}: {1}", "Pezzo {0}: {1}",
                       "Parça {0}: {1}", "Element {0}: {1}"),
    "No piece selected ({0} pieces)": ("Kein Teil gewählt ({0} Teile)", "Aucune pièce choisie ({0} pièces)",
                                       "Ninguna pieza elegida ({0} piezas)", "Nenhuma peça escolhida ({0} peças)",
                                       "Nessun pezzo scelto ({0} pezzi)", "Parça seçilmedi ({0} parça)",
                                       "Nie wybrano elementu ({0} elementów)"),
    "Finished in {0} s.": ("Geschafft in {0} s.", "Terminé en {0} s.", "Terminado en {0} s.", "Concluída em {0} s.",
                           "Finito in {0} s.", "{0} sn'de bitti.", "Ukończono w {0} s."),
    "Lost. Try again!": ("Verloren. Nochmal!", "Perdu. Réessaie !", "Perdiste. ¡Inténtalo otra vez!",
                         "Perdeu. Tente de novo!", "Perso. Riprova!", "Kaybettin. Tekrar dene!",
                         "Przegrana. Spróbuj jeszcze raz!"),
    "No finished levels yet: make one, and let the bot check it.": (
        "Noch keine fertigen Level: bau eins und lass den Bot es prüfen.",
        "Aucun niveau terminé : crées-en un et fais-le vérifier par le robot.",
        "Aún no hay niveles terminados: crea uno y deja que el bot lo compruebe.",
        "Ainda não há fases concluídas: crie uma e deixe o robô verificar.",
        "Ancora nessun livello finito: creane uno e fallo verificare dal bot.",
        "Henüz bitmiş bölüm yok: bir tane yap ve bot denetlesin.",
        "Brak ukończonych poziomów: zrób jeden i daj botowi go sprawdzić."),
    "A new level. Add pieces from the palette; drag them to move them.": (
        "Ein neues Level. Füge Teile aus der Palette hinzu; zieh sie, um sie zu verschieben.",
        "Un nouveau niveau. Ajoute des pièces depuis la palette ; fais-les glisser pour les déplacer.",
        "Un nivel nuevo. Añade piezas de la paleta; arrástralas para moverlas.",
        "Uma fase nova. Adicione peças da paleta; arraste-as para movê-las.",
        "Un nuovo livello. Aggiungi pezzi dalla tavolozza; trascinali per spostarli.",
        "Yeni bir bölüm. Paletten parça ekle; taşımak için sürükle.",
        "Nowy poziom. Dodaj elementy z palety; przeciągnij je, by przesunąć."),
    "A new level.": ("Ein neues Level.", "Un nouveau niveau.", "Un nivel nuevo.", "Uma fase nova.",
                     "Un nuovo livello.", "Yeni bir bölüm.", "Nowy poziom."),
    "The bot could not reach the finish.": ("Der Bot hat das Ziel nicht erreicht.", "Le robot n'a pas atteint l'arrivée.",
                                            "El bot no pudo llegar a la meta.", "O robô não chegou ao fim.",
                                            "Il bot non ha raggiunto l'arrivo.", "Bot bitişe ulaşamadı.",
                                            "Bot nie dotarł do mety."),
    "Check cancelled.": ("Prüfung abgebrochen.", "Vérification annulée.", "Comprobación cancelada.",
                         "Verificação cancelada.", "Verifica annullata.", "Denetim iptal edildi.",
                         "Sprawdzanie przerwane."),
    "The bot is playing the level...": ("Der Bot spielt das Level...", "Le robot joue le niveau...",
                                        "El bot está jugando el nivel...", "O robô está jogando a fase...",
                                        "Il bot sta giocando il livello...", "Bot bölümü oynuyor...",
                                        "Bot gra w poziom..."),
    "Choose the level files to import.": ("Wähle die Level-Dateien zum Importieren.",
                                          "Choisis les fichiers de niveau à importer.",
                                          "Elige los archivos de nivel que importar.",
                                          "Escolha os arquivos de fase para importar.",
                                          "Scegli i file dei livelli da importare.",
                                          "İçe aktarılacak bölüm dosyalarını seç.",
                                          "Wybierz pliki poziomów do importu."),
    "Type a name, then Return (Escape keeps the old one).": (
        "Gib einen Namen ein, dann Eingabe (Esc behält den alten).",
        "Tape un nom, puis Entrée (Échap garde l'ancien).",
        "Escribe un nombre y pulsa Intro (Esc mantiene el anterior).",
        "Digite um nome e aperte Enter (Esc mantém o antigo).",
        "Scrivi un nome, poi Invio (Esc tiene il vecchio).",
        "Bir ad yaz, sonra Enter (Esc eskisini korur).",
        "Wpisz nazwę, potem Enter (Esc zostawia starą)."),
    "A name is 1 to 40 letters, digits, spaces, '-' or '_'.": (
        "Ein Name hat 1 bis 40 Buchstaben, Ziffern, Leerzeichen, '-' oder '_'.",
        "Un nom a de 1 à 40 lettres, chiffres, espaces, '-' ou '_'.",
        "Un nombre tiene de 1 a 40 letras, cifras, espacios, '-' o '_'.",
        "Um nome tem de 1 a 40 letras, dígitos, espaços, '-' ou '_'.",
        "Un nome ha da 1 a 40 lettere, cifre, spazi, '-' o '_'.",
        "Bir ad 1 ile 40 arası harf, rakam, boşluk, '-' veya '_' içerir.",
        "Nazwa ma od 1 do 40 liter, cyfr, spacji, '-' lub '_'."),
    "Check the level first: the time limit is suggested from the bot's time.": (
        "Prüfe zuerst das Level: die Zeitgrenze richtet sich nach der Zeit des Bots.",
        "Vérifie d'abord le niveau : la limite de temps vient du temps du robot.",
        "Comprueba antes el nivel: el límite de tiempo se sugiere a partir del tiempo del bot.",
        "Verifique a fase primeiro: o limite de tempo vem do tempo do robô.",
        "Verifica prima il livello: il limite di tempo si basa sul tempo del bot.",
        "Önce bölümü denetle: süre sınırı botun süresinden önerilir.",
        "Najpierw sprawdź poziom: limit czasu wynika z czasu bota."),
    "Check the level first: the bot's run can be watched once it has beaten the level.": (
        "Prüfe zuerst das Level: den Lauf des Bots siehst du, sobald er es geschafft hat.",
        "Vérifie d'abord le niveau : la course du robot se regarde une fois le niveau battu.",
        "Comprueba antes el nivel: la carrera del bot se puede ver cuando lo haya superado.",
        "Verifique a fase primeiro: a corrida do robô pode ser vista depois que ele vencer.",
        "Verifica prima il livello: la corsa del bot si può guardare quando l'ha superato.",
        "Önce bölümü denetle: bot bölümü geçince koşusunu izleyebilirsin.",
        "Najpierw sprawdź poziom: bieg bota można obejrzeć, gdy go ukończy."),
    "Keyboard": ("Tastatur", "Clavier", "Teclado", "Teclado", "Tastiera", "Klavye", "Klawiatura"),
    "Gamepad": ("Gamepad", "Manette", "Mando", "Controle", "Gamepad", "Oyun kolu", "Pad"),
    "Run left": ("Nach links", "Courir à gauche", "Correr a la izquierda", "Correr para a esquerda",
                 "Corri a sinistra", "Sola koş", "Bieg w lewo"),
    "Run right": ("Nach rechts", "Courir à droite", "Correr a la derecha", "Correr para a direita",
                  "Corri a destra", "Sağa koş", "Bieg w prawo"),
    "Jump": ("Springen", "Sauter", "Saltar", "Pular", "Salta", "Zıpla", "Skok"),
    "Press a key...": ("Taste drücken...", "Appuie sur une touche...", "Pulsa una tecla...", "Aperte uma tecla...",
                       "Premi un tasto...", "Bir tuşa bas...", "Naciśnij klawisz..."),
    "Press a button...": ("Knopf drücken...", "Appuie sur un bouton...", "Pulsa un botón...", "Aperte um botão...",
                          "Premi un pulsante...", "Bir düğmeye bas...", "Naciśnij przycisk..."),
    "Reset to defaults": ("Zurücksetzen", "Par défaut", "Restablecer", "Restaurar padrão", "Ripristina",
                          "Varsayılana dön", "Przywróć domyślne"),
    "Two actions share {0}": ("Zwei Aktionen teilen sich {0}", "Deux actions partagent {0}",
                              "Dos acciones comparten {0}", "Duas ações usam {0}", "Due azioni condividono {0}",
                              "İki eylem {0} tuşunu paylaşıyor", "Dwie akcje dzielą {0}"),
    # The player's options
    "Options": ("Optionen", "Options", "Opciones", "Opções", "Opzioni", "Seçenekler", "Opcje"),
    "Language": ("Sprache", "Langue", "Idioma", "Idioma", "Lingua", "Dil", "Język"),
    "Game speed": ("Spieltempo", "Vitesse du jeu", "Velocidad", "Velocidade", "Velocità", "Oyun hızı",
                   "Tempo gry"),
    "Extra time": ("Mehr Zeit", "Temps en plus", "Tiempo extra", "Tempo extra", "Tempo extra", "Ek süre",
                   "Więcej czasu"),
    "Infinite hearts": ("Endlose Herzen", "Cœurs infinis", "Corazones infinitos", "Corações infinitos",
                        "Cuori infiniti", "Sonsuz kalp", "Nieskończone serca"),
    "Assisted runs keep no best time and no ghost": (
        "Läufe mit Hilfen zählen nicht als Bestzeit und hinterlassen keinen Geist",
        "Une partie assistée ne garde ni record ni fantôme",
        "Las partidas asistidas no guardan récord ni fantasma",
        "Partidas assistidas não guardam recorde nem fantasma",
        "Le partite assistite non salvano record né fantasma",
        "Yardımlı oyunlar rekor ve hayalet kaydetmez",
        "Gra z ułatwieniami nie zapisuje rekordu ani ducha"),
    "Left-handed": ("Linkshändig", "Gaucher", "Zurdo", "Canhoto", "Mancino", "Solak", "Leworęczny"),
    "Control size": ("Tastengröße", "Taille des touches", "Tamaño de botones", "Tamanho dos botões",
                     "Dimensione tasti", "Düğme boyutu", "Rozmiar przycisków"),
    "Hold to run": ("Halten zum Laufen", "Maintenir pour courir", "Mantener para correr", "Segurar para correr",
                    "Tieni per correre", "Koşmak için basılı tut", "Przytrzymaj, by biec"),
    "Colour-safe look": ("Farbsicher", "Couleurs sûres", "Colores seguros", "Cores seguras", "Colori sicuri",
                         "Renk körü dostu", "Bezpieczne kolory"),
    "Reduced motion": ("Weniger Bewegung", "Moins d'animations", "Menos movimiento", "Menos movimento",
                       "Meno movimento", "Az hareket", "Mniej ruchu"),
    "Larger text": ("Größere Schrift", "Texte plus grand", "Texto más grande", "Texto maior", "Testo più grande",
                    "Büyük yazı", "Większy tekst"),
}

# Parts that titles and buttons are made of.
STAGES = {
    "Beginner Story": TEXTS["Beginner Story"],
    "Fruit Story": ("Frucht-Geschichte", "Histoire fruitée", "Historia frutal", "História das frutas",
                    "Storia fruttata", "Meyve Hikâyesi", "Owocowa historia"),
    "Scream Story": ("Grusel-Geschichte", "Histoire qui fait peur", "Historia de miedo", "História de terror",
                     "Storia da brivido", "Korku Hikâyesi", "Straszna historia"),
}
CLAIM = ("{0} holen", "Prendre {0}", "Cobrar {0}", "Resgatar {0}", "Riscuoti {0}", "{0} al", "Odbierz {0}")
REACH = ("Level {0}: {1} Münzen", "Niveau {0} : {1} pièces", "Nivel {0}: {1} monedas", "Fase {0}: {1} moedas",
         "Livello {0}: {1} monete", "{0}. bölüm: {1} altın", "Poziom {0}: {1} monet")
# The achievements' rewards: the level to reach and the coins they pay.
REACH_ROWS = [(2, 5), (4, 8), (6, 10), (11, 15), (21, 25)]
# The case odds: share and colour.
ODDS = [("0.9", "gold"), ("10.0", "pink"), ("23.0", "purple"), ("6.0", "red"), ("60.1", "blue")]
COLOURS = {
    "gold": ("Gold", "or", "oro", "dourado", "oro", "altın", "złoty"),
    "pink": ("Rosa", "rose", "rosa", "rosa", "rosa", "pembe", "różowy"),
    "purple": ("Lila", "violet", "morado", "roxo", "viola", "mor", "fioletowy"),
    "red": ("Rot", "rouge", "rojo", "vermelho", "rosso", "kırmızı", "czerwony"),
    "blue": ("Blau", "bleu", "azul", "azul", "blu", "mavi", "niebieski"),
}
# The shop's packs: coins and the money they cost.
PACKS = [(120, 70), (360, 210), (720, 400), (1500, 800)]
PACK = ("{0} Münzen\n{1} Geld", "{0} pièces\n{1} d'argent", "{0} monedas\n{1} de dinero", "{0} moedas\n{1} de dinheiro",
        "{0} monete\n{1} di denaro", "{0} altın\n{1} para", "{0} monet\n{1} pieniędzy")
DECIMAL_COMMA = {"de", "fr", "es", "pt-BR", "it", "tr", "pl"}


def made_texts():
    out = {}
    for stage, names in STAGES.items():
        s = list(STAGES).index(stage) + 1
        for n in range(1, 11):
            out["%s %d-%d" % (stage, s, n)] = tuple("%s %d-%d" % (t, s, n) for t in names)
    for level, coins in REACH_ROWS:
        out["Reach level %d: %d coins" % (level, coins)] = tuple(
            t.replace("{0}", str(level)).replace("{1}", str(coins)) for t in REACH)
        out["Claim %d" % coins] = tuple(t.replace("{0}", str(coins)) for t in CLAIM)
    for share, colour in ODDS:
        out["%s %%  %s" % (share, colour)] = tuple(
            "%s %%  %s" % (share.replace(".", ",") if code in DECIMAL_COMMA else share, name)
            for code, name in zip(CODES, COLOURS[colour]))
    for coins, money in PACKS:
        out["%d coins\n%d money" % (coins, money)] = tuple(
            t.replace("{0}", str(coins)).replace("{1}", str(money)) for t in PACK)
    return out


def catalogues():
    rows = dict(TEXTS)
    rows.update(made_texts())
    for english, tr in rows.items():
        if len(tr) != len(CODES):
            raise SystemExit("%r: %d translations, expected %d" % (english, len(tr), len(CODES)))
    out = {"en": {k: k for k in sorted(rows)}}
    for i, code in enumerate(CODES):
        out[code] = {k: rows[k][i] for k in sorted(rows)}
    return out


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    os.makedirs(LANG, exist_ok=True)
    for code, table in catalogues().items():
        path = os.path.join(LANG, code + ".json")
        text = json.dumps(table, indent=1, ensure_ascii=False) + "\n"
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if stale:
        print("stale (run tools/make_lang.py):\n  " + "\n  ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
