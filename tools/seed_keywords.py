# The keyword list shipped in Resource/DatabaseInfo.dat: the usual themes of coins.
#
# The position in KEYWORDS is the keyword's UNIQUE_NUMBER (the first entry is 1). These numbers
# are stored in every collection and the sample file refers to them: never reorder, never
# remove an entry (mark it obsolete in a comment instead), only append at the end.
#
# Each entry: English name, then the names in the program's languages under their language
# codes (a missing language falls back to the English name in the program).

KEYWORDS = [
    # 1
    ("Animals", {"sl": "Živali", "es": "Animales", "pt": "Animais", "fr": "Animaux", "it": "Animali",
                 "pl": "Zwierzęta", "de": "Tiere", "ar": "حيوانات", "zt": "動物", "nl": "Dieren",
                 "ru": "Животные", "bg": "Животни"}),
    # 2
    ("Birds", {"sl": "Ptice", "es": "Aves", "pt": "Aves", "fr": "Oiseaux", "it": "Uccelli",
               "pl": "Ptaki", "de": "Vögel", "ar": "طيور", "zt": "鳥類", "nl": "Vogels",
               "ru": "Птицы", "bg": "Птици"}),
    # 3
    ("Fish", {"sl": "Ribe", "es": "Peces", "pt": "Peixes", "fr": "Poissons", "it": "Pesci",
              "pl": "Ryby", "de": "Fische", "ar": "أسماك", "zt": "魚類", "nl": "Vissen",
              "ru": "Рыбы", "bg": "Риби"}),
    # 4
    ("Plants", {"sl": "Rastline", "es": "Plantas", "pt": "Plantas", "fr": "Plantes", "it": "Piante",
                "pl": "Rośliny", "de": "Pflanzen", "ar": "نباتات", "zt": "植物", "nl": "Planten",
                "ru": "Растения", "bg": "Растения"}),
    # 5
    ("Ships", {"sl": "Ladje", "es": "Barcos", "pt": "Navios", "fr": "Navires", "it": "Navi",
               "pl": "Statki", "de": "Schiffe", "ar": "سفن", "zt": "船舶", "nl": "Schepen",
               "ru": "Корабли", "bg": "Кораби"}),
    # 6
    ("Aircraft", {"sl": "Letala", "es": "Aviones", "pt": "Aviões", "fr": "Avions", "it": "Aerei",
                  "pl": "Samoloty", "de": "Flugzeuge", "ar": "طائرات", "zt": "飛機", "nl": "Vliegtuigen",
                  "ru": "Самолёты", "bg": "Самолети"}),
    # 7
    ("Trains", {"sl": "Vlaki", "es": "Trenes", "pt": "Comboios", "fr": "Trains", "it": "Treni",
                "pl": "Pociągi", "de": "Eisenbahn", "ar": "قطارات", "zt": "火車", "nl": "Treinen",
                "ru": "Поезда", "bg": "Влакове"}),
    # 8
    ("Cars", {"sl": "Avtomobili", "es": "Automóviles", "pt": "Automóveis", "fr": "Automobiles",
              "it": "Automobili", "pl": "Samochody", "de": "Autos", "ar": "سيارات", "zt": "汽車",
              "nl": "Auto's", "ru": "Автомобили", "bg": "Автомобили"}),
    # 9
    ("Space", {"sl": "Vesolje", "es": "Espacio", "pt": "Espaço", "fr": "Espace", "it": "Spazio",
               "pl": "Kosmos", "de": "Raumfahrt", "ar": "الفضاء", "zt": "太空", "nl": "Ruimtevaart",
               "ru": "Космос", "bg": "Космос"}),
    # 10
    ("Rulers", {"sl": "Vladarji", "es": "Gobernantes", "pt": "Governantes", "fr": "Souverains",
                "it": "Sovrani", "pl": "Władcy", "de": "Herrscher", "ar": "حكام", "zt": "統治者",
                "nl": "Heersers", "ru": "Правители", "bg": "Владетели"}),
    # 11
    ("Kings and Queens", {"sl": "Kralji in kraljice", "es": "Reyes y reinas", "pt": "Reis e rainhas",
                          "fr": "Rois et reines", "it": "Re e regine", "pl": "Królowie i królowe",
                          "de": "Könige und Königinnen", "ar": "ملوك وملكات", "zt": "國王與女王",
                          "nl": "Koningen en koninginnen", "ru": "Короли и королевы",
                          "bg": "Крале и кралици"}),
    # 12
    ("Presidents", {"sl": "Predsedniki", "es": "Presidentes", "pt": "Presidentes", "fr": "Présidents",
                    "it": "Presidenti", "pl": "Prezydenci", "de": "Präsidenten", "ar": "رؤساء",
                    "zt": "總統", "nl": "Presidenten", "ru": "Президенты", "bg": "Президенти"}),
    # 13
    ("Famous People", {"sl": "Znane osebnosti", "es": "Personajes célebres", "pt": "Personalidades",
                       "fr": "Personnages célèbres", "it": "Personaggi famosi", "pl": "Sławni ludzie",
                       "de": "Berühmte Persönlichkeiten", "ar": "شخصيات مشهورة", "zt": "名人",
                       "nl": "Beroemde personen", "ru": "Известные люди", "bg": "Известни личности"}),
    # 14
    ("Commemorative", {"sl": "Priložnostni", "es": "Conmemorativa", "pt": "Comemorativa",
                       "fr": "Commémorative", "it": "Commemorativa", "pl": "Okolicznościowe",
                       "de": "Gedenkmünze", "ar": "تذكارية", "zt": "紀念幣", "nl": "Herdenkingsmunt",
                       "ru": "Памятные", "bg": "Възпоменателни"}),
    # 15
    ("Bimetallic", {"sl": "Bimetalni", "es": "Bimetálica", "pt": "Bimetálica", "fr": "Bimétallique",
                    "it": "Bimetallica", "pl": "Bimetaliczne", "de": "Bimetall", "ar": "ثنائية المعدن",
                    "zt": "雙金屬", "nl": "Bimetaal", "ru": "Биметаллические", "bg": "Биметални"}),
    # 16
    ("Silver", {"sl": "Srebro", "es": "Plata", "pt": "Prata", "fr": "Argent", "it": "Argento",
                "pl": "Srebro", "de": "Silber", "ar": "فضة", "zt": "銀幣", "nl": "Zilver",
                "ru": "Серебро", "bg": "Сребро"}),
    # 17
    ("Gold", {"sl": "Zlato", "es": "Oro", "pt": "Ouro", "fr": "Or", "it": "Oro", "pl": "Złoto",
              "de": "Gold", "ar": "ذهب", "zt": "金幣", "nl": "Goud", "ru": "Золото", "bg": "Злато"}),
    # 18
    ("Coats of Arms", {"sl": "Grbi", "es": "Escudos de armas", "pt": "Brasões", "fr": "Armoiries",
                       "it": "Stemmi", "pl": "Herby", "de": "Wappen", "ar": "شعارات النبالة",
                       "zt": "徽章", "nl": "Wapens", "ru": "Гербы", "bg": "Гербове"}),
    # 19
    ("Maps", {"sl": "Zemljevidi", "es": "Mapas", "pt": "Mapas", "fr": "Cartes", "it": "Mappe",
              "pl": "Mapy", "de": "Landkarten", "ar": "خرائط", "zt": "地圖", "nl": "Kaarten",
              "ru": "Карты", "bg": "Карти"}),
    # 20
    ("Buildings", {"sl": "Stavbe", "es": "Edificios", "pt": "Edifícios", "fr": "Bâtiments",
                   "it": "Edifici", "pl": "Budowle", "de": "Bauwerke", "ar": "مبانٍ", "zt": "建築",
                   "nl": "Gebouwen", "ru": "Здания", "bg": "Сгради"}),
    # 21
    ("Bridges", {"sl": "Mostovi", "es": "Puentes", "pt": "Pontes", "fr": "Ponts", "it": "Ponti",
                 "pl": "Mosty", "de": "Brücken", "ar": "جسور", "zt": "橋樑", "nl": "Bruggen",
                 "ru": "Мосты", "bg": "Мостове"}),
    # 22
    ("Religion", {"sl": "Vera", "es": "Religión", "pt": "Religião", "fr": "Religion",
                  "it": "Religione", "pl": "Religia", "de": "Religion", "ar": "دين", "zt": "宗教",
                  "nl": "Religie", "ru": "Религия", "bg": "Религия"}),
    # 23
    ("Mythology", {"sl": "Mitologija", "es": "Mitología", "pt": "Mitologia", "fr": "Mythologie",
                   "it": "Mitologia", "pl": "Mitologia", "de": "Mythologie", "ar": "أساطير",
                   "zt": "神話", "nl": "Mythologie", "ru": "Мифология", "bg": "Митология"}),
    # 24
    ("Sports", {"sl": "Šport", "es": "Deportes", "pt": "Desporto", "fr": "Sports", "it": "Sport",
                "pl": "Sport", "de": "Sport", "ar": "رياضة", "zt": "運動", "nl": "Sport",
                "ru": "Спорт", "bg": "Спорт"}),
    # 25
    ("Olympic Games", {"sl": "Olimpijske igre", "es": "Juegos Olímpicos", "pt": "Jogos Olímpicos",
                       "fr": "Jeux olympiques", "it": "Giochi olimpici", "pl": "Igrzyska olimpijskie",
                       "de": "Olympische Spiele", "ar": "الألعاب الأولمبية", "zt": "奧運會",
                       "nl": "Olympische Spelen", "ru": "Олимпийские игры", "bg": "Олимпийски игри"}),
    # 26
    ("Football", {"sl": "Nogomet", "es": "Fútbol", "pt": "Futebol", "fr": "Football", "it": "Calcio",
                  "pl": "Piłka nożna", "de": "Fußball", "ar": "كرة القدم", "zt": "足球",
                  "nl": "Voetbal", "ru": "Футбол", "bg": "Футбол"}),
    # 27
    ("Art", {"sl": "Umetnost", "es": "Arte", "pt": "Arte", "fr": "Art", "it": "Arte", "pl": "Sztuka",
             "de": "Kunst", "ar": "فن", "zt": "藝術", "nl": "Kunst", "ru": "Искусство", "bg": "Изкуство"}),
    # 28
    ("Music", {"sl": "Glasba", "es": "Música", "pt": "Música", "fr": "Musique", "it": "Musica",
               "pl": "Muzyka", "de": "Musik", "ar": "موسيقى", "zt": "音樂", "nl": "Muziek",
               "ru": "Музыка", "bg": "Музика"}),
    # 29
    ("Science", {"sl": "Znanost", "es": "Ciencia", "pt": "Ciência", "fr": "Science", "it": "Scienza",
                 "pl": "Nauka", "de": "Wissenschaft", "ar": "علوم", "zt": "科學", "nl": "Wetenschap",
                 "ru": "Наука", "bg": "Наука"}),
    # 30
    ("History", {"sl": "Zgodovina", "es": "Historia", "pt": "História", "fr": "Histoire",
                 "it": "Storia", "pl": "Historia", "de": "Geschichte", "ar": "تاريخ", "zt": "歷史",
                 "nl": "Geschiedenis", "ru": "История", "bg": "История"}),
    # 31
    ("War", {"sl": "Vojna", "es": "Guerra", "pt": "Guerra", "fr": "Guerre", "it": "Guerra",
             "pl": "Wojna", "de": "Krieg", "ar": "حرب", "zt": "戰爭", "nl": "Oorlog", "ru": "Война",
             "bg": "Война"}),
    # 32
    ("Independence", {"sl": "Neodvisnost", "es": "Independencia", "pt": "Independência",
                      "fr": "Indépendance", "it": "Indipendenza", "pl": "Niepodległość",
                      "de": "Unabhängigkeit", "ar": "استقلال", "zt": "獨立", "nl": "Onafhankelijkheid",
                      "ru": "Независимость", "bg": "Независимост"}),
    # 33
    ("Flags", {"sl": "Zastave", "es": "Banderas", "pt": "Bandeiras", "fr": "Drapeaux", "it": "Bandiere",
               "pl": "Flagi", "de": "Flaggen", "ar": "أعلام", "zt": "旗幟", "nl": "Vlaggen",
               "ru": "Флаги", "bg": "Знамена"}),
    # 34
    ("Zodiac", {"sl": "Zodiak", "es": "Zodíaco", "pt": "Zodíaco", "fr": "Zodiaque", "it": "Zodiaco",
                "pl": "Zodiak", "de": "Tierkreis", "ar": "الأبراج", "zt": "十二生肖", "nl": "Dierenriem",
                "ru": "Зодиак", "bg": "Зодиак"}),
    # 35
    ("Lunar Calendar", {"sl": "Lunarni koledar", "es": "Calendario lunar", "pt": "Calendário lunar",
                        "fr": "Calendrier lunaire", "it": "Calendario lunare", "pl": "Kalendarz księżycowy",
                        "de": "Mondkalender", "ar": "التقويم القمري", "zt": "農曆",
                        "nl": "Maankalender", "ru": "Лунный календарь", "bg": "Лунен календар"}),
    # 36
    ("Euro", {"sl": "Evro", "es": "Euro", "pt": "Euro", "fr": "Euro", "it": "Euro", "pl": "Euro",
              "de": "Euro", "ar": "يورو", "zt": "歐元", "nl": "Euro", "ru": "Евро", "bg": "Евро"}),
    # 37
    ("Circulation Coins", {"sl": "Obtočni kovanci", "es": "Monedas de circulación",
                           "pt": "Moedas de circulação", "fr": "Pièces de circulation",
                           "it": "Monete circolanti", "pl": "Monety obiegowe", "de": "Umlaufmünzen",
                           "ar": "عملات متداولة", "zt": "流通幣", "nl": "Circulatiemunten",
                           "ru": "Оборотные монеты", "bg": "Обиходни монети"}),
    # 38
    ("Proof", {"sl": "Proof", "es": "Proof", "pt": "Proof", "fr": "Belle épreuve", "it": "Fondo specchio",
               "pl": "Lustrzanka", "de": "Polierte Platte", "ar": "بروف", "zt": "精製幣", "nl": "Proof",
               "ru": "Пруф", "bg": "Пруф"}),
    # 39
    ("Errors", {"sl": "Napake", "es": "Errores", "pt": "Erros", "fr": "Pièces fautées", "it": "Errori",
                "pl": "Destrukty", "de": "Fehlprägungen", "ar": "أخطاء سك", "zt": "錯幣", "nl": "Misslagen",
                "ru": "Браки", "bg": "Грешки"}),
    # 40
    ("Holed Coins", {"sl": "Kovanci z luknjo", "es": "Monedas perforadas", "pt": "Moedas furadas",
                     "fr": "Pièces trouées", "it": "Monete forate", "pl": "Monety z otworem",
                     "de": "Lochmünzen", "ar": "عملات مثقوبة", "zt": "穿孔幣", "nl": "Gatenmunten",
                     "ru": "Монеты с отверстием", "bg": "Монети с дупка"}),
    # 41
    ("Tokens", {"sl": "Žetoni", "es": "Fichas", "pt": "Fichas", "fr": "Jetons", "it": "Gettoni",
                "pl": "Żetony", "de": "Token", "ar": "فيش", "zt": "代幣", "nl": "Penningen",
                "ru": "Жетоны", "bg": "Жетони"}),
    # 42
    ("Medals", {"sl": "Medalje", "es": "Medallas", "pt": "Medalhas", "fr": "Médailles", "it": "Medaglie",
                "pl": "Medale", "de": "Medaillen", "ar": "ميداليات", "zt": "獎章", "nl": "Medailles",
                "ru": "Медали", "bg": "Медали"}),
]
