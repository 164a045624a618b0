// help_text
