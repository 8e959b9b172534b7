// Shows an alert (answered from --answer as the program answers alerts) and returns once it is closed.
alert("The catalogue is ready.");
"alert closed";
