-- Outside services of the demo company: every address is on this machine,
-- where the tests start their stand-ins.
insert into web_service (web_service, wsdl_address, end_point, user_name, passw, obs_ws) values
    ('TinaImportDocFin', 'http://127.0.0.1:18089/tina/plugins/import.php', null, 'yrk_tina', 'tina_demo',
     'Trezorerie: incasari si plati'),
    ('StimaSoft R38R39', 'http://127.0.0.1:18090/FGCR_WS.asmx', null, null, null,
     'Rapoarte R38 si R39');

insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip,
                                protocol_transmisie, id_eu, nume_eu, magazie) values
    ('Fan Courier', '7032158', 'Vanzari', 'yrk.fan', 'fan_demo', '127.0.0.1:18091', 'http', null, null, null),
    ('DPD', '802100010', 'Vanzari', 'yrk.dpd', 'dpd_demo', '127.0.0.1:18092', 'http', null, null, null),
    ('UrgentCurier', '5512', 'Vanzari', 'yrk.urgent', 'urgent_demo', '127.0.0.1:18093/IntegrationService.asmx',
     'http', null, null, null),
    ('NemoExpres', '311', 'Vanzari', 'yrk.nemo', 'nemo_demo_key', '127.0.0.1:18094/api', 'http', null, null, null),
    ('Memex', '9012', 'Vanzari', 'yrk.memex', 'memex_demo', 'http://127.0.0.1:18095/ServiceObject.asmx', 'http',
     null, null, null),
    ('DSV', 'YRK01', 'Depozit', 'yrk.dsv', 'dsv_demo', '127.0.0.1:10023', 'sftp', null, null, 'DSV');
