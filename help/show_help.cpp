// show_help
