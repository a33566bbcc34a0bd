#pragma once

class Dialogs;
class LogSink;

// The comment dialog's text goes to the log in pieces of at most 75 characters.
void CommentCommand(LogSink& log, Dialogs& dialogs);
