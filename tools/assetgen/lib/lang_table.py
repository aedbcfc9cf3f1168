"""Tables of texts in every language of the game: one [key] block per text, then one line per
language in the game's language order (0 Chinese Simplified ... 10 English), each starting with
the language's code. The string table and the voice lines are written this way."""

LANGS = ("zh", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi", "en")


def parse(text, what="strings"):
    """{key: [text per language]}; a missing, misplaced or empty translation is an error."""
    table = {}
    key = None
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("[") and line.endswith("]"):
            key = line[1:-1]
            if key in table:
                raise ValueError(f"{what} line {lineno}: {key} defined twice")
            table[key] = []
            continue
        lang, _, value = line.partition(" ")
        if key is None:
            raise ValueError(f"{what} line {lineno}: text outside a block")
        want = LANGS[len(table[key])] if len(table[key]) < len(LANGS) else None
        if lang != want:
            raise ValueError(f"{what} line {lineno}: {key}: expected {want}, got {lang}")
        if not value.strip():
            raise ValueError(f"{what} line {lineno}: {key}/{lang} is empty")
        table[key].append(value.strip())
    for key, texts in table.items():
        if len(texts) != len(LANGS):
            raise ValueError(f"{key}: {len(texts)} translations, need {len(LANGS)}")
        marks = {t.count("%") for t in texts}
        if len(marks) != 1:
            raise ValueError(f"{key}: placeholders differ between languages")
    return table
