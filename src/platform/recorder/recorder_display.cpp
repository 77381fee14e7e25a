// the recorder display
